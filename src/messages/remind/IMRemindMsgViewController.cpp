#include "messages/remind/IMRemindMsgViewController.h"

#include "base/DateAdditions.h"
#include "net/report/IMReport.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "chat/model/IMChatInputParamModel.h"
#include "connection/manager/IMSocketManager.h"
#include "foundation/GlobalQueue.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "messages/remind/IMRemindMsgTableViewCell.h"
#include "messages/rows/IMWarnMsgView.h"
#include "messages/rows/MessageRichText.h"
#include "messages/seams/MessageSeams.h"
#include "messages/support/MarkDic.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/avatar/IMUserHeaderView.h"

#include <algorithm>

namespace {

std::vector<std::string> splitFootprints(const std::string& text) {
    return splitText(text, IMDataRemindMsgProxy::kSeparator);
}

double headerHeight() { return IMMemMgr::sharedInstance().userSelectedIndustryId == 2 ? 65 : 50; }

}  // namespace

IMRemindMsgViewController::~IMRemindMsgViewController() {
    auto& manager = IMSocketManager::sharedInstance();
    if (manager.queryUserDelegate.lock().get() == this) manager.queryUserDelegate.reset();
}

std::string IMRemindMsgViewController::todayText(int count) {
    return "今日已收到<font color='" + std::string(kHighlight) + "'>" + std::to_string(count) + "</font>条优选访客信息";
}

std::string IMRemindMsgViewController::hintText(int64_t industry) {
    if (industry == 2)
        return "系统为您从全部点击中优选出了意向客户，在<font color='" + std::string(kHighlight) +
               "'>PC个人中心</font>可查看商业点击数据";
    return "系统为您从全部点击中优选出了意向客户";
}

std::string IMRemindMsgViewController::returnDateWithTime(double time) { return messageListDate(time); }

void IMRemindMsgViewController::loadView() {
    IMBaseViewController::loadView();
    ui::Rect screen = ui::Screen::main().bounds();
    double h = headerHeight();
    headerBar = ui::make<ui::View>(ui::Rect(0, 0, screen.width(), h));
    headerBar->setBackgroundColor(ui::Color::rgba(0xE8 / 255.0, 0xEB / 255.0, 0xEE / 255.0));
    topInfoLab = ui::make<MessageRichLabel>();
    topInfoLab->setFrame(ui::Rect(8, 10, 240, 25));
    topInfoLab->setTextColor(ColorAdditions::imGrayFontColor());
    topInfoLab->setFont(ui::Font::boldSystemFont(14));
    topInfoSubLab = ui::make<MessageRichLabel>();
    // Kept inside the header so the table below does not cover its text.
    topInfoSubLab->setFrame(ui::Rect(8, 10 + 25 - 2, screen.width() - 10, std::min(h / 2, h - 33)));
    topInfoSubLab->setTextColor(ColorAdditions::imGrayFontColor());
    topInfoSubLab->setFont(ui::Font::systemFont(12));
    topInfoSubLab->setTextAlignment(ui::TextAlignment::Left);
    topInfoSubLab->setLineBreakMode(ui::LineBreakMode::WordWrap);
    topInfoSubLab->setNumberOfLines(0);
    headerBar->addSubview(topInfoLab);
    headerBar->addSubview(topInfoSubLab);
    view()->addSubview(headerBar);
    setTitle(messageText("remind_message"));
    tableView = ui::make<ui::TableView>(ui::Rect(0, h, screen.width(), screen.height() - 64 - h), ui::TableViewStyle::Plain);
    auto footer = ui::make<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    tableView->setTableFooterView(footer);
    tableView->separatorInset = ui::EdgeInsets{0, 0, 0, 0};
    auto self = std::static_pointer_cast<IMRemindMsgViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

void IMRemindMsgViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    std::weak_ptr<IMRemindMsgViewController> weak = std::static_pointer_cast<IMRemindMsgViewController>(shared_from_this());
    pushToken_ = fd::NotificationCenter::defaultCenter().observe("notification_remindmsg", nullptr,
                                                                 [weak](const fd::Notification&) {
                                                                     if (auto s = weak.lock()) s->notifyPushAction();
                                                                 });
    MarkDic::set("IsRemindMark", "0");
    dataManageObj = IMPrivateDatabaseManageObject::create();
    dataManageObjThread = IMPrivateDatabaseManageObject::create();
    auto reader = dataManageObjThread;
    fd::dispatchGlobal([weak, reader] {
        Rows rows = reader && reader->remindMsgProxy ? reader->remindMsgProxy->remindMsgFromList() : Rows{};
        fd::dispatchMain([weak, rows] {
            auto s = weak.lock();
            if (!s) return;
            s->remindDataArr = rows;
            s->loaded_ = true;
            s->reloadTableView();
        });
    });
    IMReport::shareIntance().logWithDictionary("tjob_show_footprint", fd::Value());
}

void IMRemindMsgViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    IMMemMgr::sharedInstance().noReadRemindMsgCount.set(0);
}

void IMRemindMsgViewController::reloadTableView() {
    ui::Rect screen = ui::Screen::main().bounds();
    warnMsgView = ui::make<IMWarnMsgView>(ui::Rect(0, 0, screen.width(), screen.height() - 112),
                                          ui::Image::named("nodata_placeholder"), messageText("msg_warn_detail"));
    int today = 0;
    for (const auto& row : remindDataArr)
        if (DateAdditions::isToday(row->datetime / 1000)) ++today;
    topInfoLab->setRichText(todayText(today));
    topInfoSubLab->setRichText(hintText(IMMemMgr::sharedInstance().userSelectedIndustryId));
    bool empty = remindDataArr.empty();
    warnMsgView->setHidden(!empty);
    tableView->setTableHeaderView(empty ? warnMsgView : nullptr);
    pullUserStatues();
    tableView->reloadData();
}

void IMRemindMsgViewController::notifyPushAction() {
    if (dataManageObj && dataManageObj->remindMsgProxy) remindDataArr = dataManageObj->remindMsgProxy->remindMsgFromList();
    reloadTableView();
}

void IMRemindMsgViewController::pullUserStatues() {
    std::vector<int64_t> uids;
    for (const auto& row : remindDataArr) uids.push_back(row->fromUid);
    auto& manager = IMSocketManager::sharedInstance();
    auto self = std::static_pointer_cast<IMRemindMsgViewController>(shared_from_this());
    manager.queryUserDelegate = self;
    manager.reqOtherUserQueryStatus(uids, self);
}

void IMRemindMsgViewController::queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) {
    for (const auto& row : remindDataArr)
        for (const auto& result : resp.user_results)
            if (result.uid == row->fromUid) row->isOnLine = result.isOnLine();
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> IMRemindMsgViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMRemindMsgTableViewCell>(
        table.dequeueReusableCellWithIdentifier(IMRemindMsgTableViewCell::kReuseIdentifier));
    if (!cell) cell = ui::make<IMRemindMsgTableViewCell>();
    if (path.row < 0 || path.row >= static_cast<int>(remindDataArr.size())) return cell;
    const auto& row = *remindDataArr[static_cast<size_t>(path.row)];
    IMMsgXMLModel xml;
    xml.parseRemindXMLWithStr(splitFootprints(row.remindData()).back());
    cell->dateLab->setText(returnDateWithTime(row.datetime));
    cell->fromLab->setText("");
    std::string font = "<font color='" + std::string(kHighlight) + "'>";
    cell->visitViewsLab->setRichText("访问我" + font + MessageRichText::escape(xml.postVisit.value_or("0")) +
                                     "</font>次,浏览同类" + font + MessageRichText::escape(xml.postviews.value_or("0")) +
                                     "</font>次");
    cell->detailLab->setText("访问：" + xml.postPath.value_or(""));
    cell->readImgView->setHidden(row.state);
    bool left = xml.userAnonym && *xml.userAnonym == "0";
    auto shortName = IMUserHeaderView::getShortNameLeftOrder(row.showName(), left);
    ui::Rect frame(14, (IMRemindMsgTableViewCell::kHeight - 45) / 2, 45, 45);
    cell->headerView->setFrameUserNameIsOnLine(frame, shortName, row.isOnLine);
    cell->titleLab->setText(row.showName());
    const std::string source = xml.userSource.value_or("");
    if (source.empty()) cell->typeImageView->setImage(nullptr);
    else cell->typeImageView->setImage(ui::Image::named(source == "2" || source == "3" ? "remind_msgfrom_pc" : "remind_msgfrom_mobile"));
    cell->typeImageView->setHidden(source.empty());
    cell->setNeedsLayout();
    return cell;
}

IMChatInputParamModel IMRemindMsgViewController::chatParams(const IMDataRemindMsgModelObject& row) {
    IMChatInputParamModel params;
    params.uid = std::to_string(row.fromUid);
    params.account = row.showName();
    params.source = 3;
    const std::string tmp = row.remindTmpData.value_or("");
    if (!tmp.empty()) params.dataObj = splitFootprints(tmp);
    return params;
}

void IMRemindMsgViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    JobReport::jobPUReportWithDictionary("tjob_click_footprint", fd::Value::object());
    table.deselectRowAtIndexPath(path, true);
    if (remindDataArr.empty() || path.row < 0 || path.row >= static_cast<int>(remindDataArr.size())) return;
    IMReport::shareIntance().logWithDictionary("tjob_message_click_footprint", fd::Value());
    auto row = remindDataArr[static_cast<size_t>(path.row)];
    if (!dataManageObj || !dataManageObj->remindMsgProxy || !dataManageObj->remindMsgProxy->updateRemindMsgsStateWith(*row))
        return;
    row->state = true;
    hidesBottomBarWhenPushed = true;
    IMChatInputParamModel params = chatParams(*row);
    auto& seams = MessageSeams::shared();
    auto chat = seams.chatScreen ? seams.chatScreen(params, IMMemMgr::sharedInstance().userSelectedIndustryId == 4) : nullptr;
    if (chat && navigationController()) {
        chat->hidesBottomBarWhenPushed = true;
        navigationController()->pushViewController(chat, true);
    }
    dataManageObj->remindMsgProxy->excuteUpdateSqlWithArrParameter(
        "UPDATE remindmessage SET remindTmpData = ? WHERE fromUid = ?", fd::Value::array({"", row->fromUid}));
    row->remindTmpData = std::string();
    tableView->reloadData();
}

void IMRemindMsgViewController::commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                                    ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<int>(remindDataArr.size())) return;
    auto row = remindDataArr[static_cast<size_t>(path.row)];
    if (!dataManageObj || !dataManageObj->remindMsgProxy || !dataManageObj->remindMsgProxy->deleteRemindNotifyFromList(*row)) {
        FD_LOG("删除失败");
        return;
    }
    remindDataArr.erase(remindDataArr.begin() + path.row);
    reloadTableView();
}

std::string IMRemindMsgViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return messageText("msg_delete");
}

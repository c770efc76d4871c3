#include "messages/tab/IMMSGViewController.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMChatInputParamModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "connection/manager/IMSocketManager.h"
#include "foundation/Clock.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "messages/recommend/IMRecommendMessage.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/seams/MessageSeams.h"
#include "messages/support/MarkDic.h"
#include "messages/system/IMSystemMsgViewController.h"
#include "messages/team/IMTesselTeamViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataBaseTesselTeamModelObject.h"
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/badge/TabBarDot.h"

#include <algorithm>

namespace {

void report(const char* event) { IMReport::shareIntance().logWithDictionary(event, fd::Value()); }

// A count shown only while its mark says news arrived; otherwise the user state's count resets.
int64_t markedCount(fd::Observable<int64_t>& count, const char* mark) {
    int64_t a = count.get();
    if (a > 0 && MarkDic::value(mark) == 1) return a;
    count.set(0);
    return 0;
}

std::string contactUid(const IMMSGViewTableViewCellItemData& row) {
    const auto* uid = std::any_cast<std::string>(&row.userInfo);
    return uid ? *uid : std::string();
}

}  // namespace

std::shared_ptr<IMMSGViewController> IMMSGViewController::create() {
    std::shared_ptr<IMMSGViewController> screen(new IMMSGViewController());
    screen->privateDBManager = IMPrivateDatabaseManageObject::create();
    screen->setTitle(messageText("msg_title"));
    std::weak_ptr<IMMSGViewController> weak = screen;
    fd::dispatchMain([weak] {
        if (auto s = weak.lock()) s->initData();
    });
    return screen;
}

IMMSGViewController::~IMMSGViewController() {
    auto& manager = IMSocketManager::sharedInstance();
    if (manager.queryUserDelegate.lock().get() == this) manager.queryUserDelegate.reset();
}

void IMMSGViewController::initData() {
    std::weak_ptr<IMMSGViewController> weak = std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    auto on = [&](const char* name, std::function<void(IMMSGViewController&)> handler) {
        tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(name, nullptr, [weak, handler](const fd::Notification&) {
            if (auto s = weak.lock()) handler(*s);
        }));
    };
    on("notification_remindmsg", [](IMMSGViewController& s) {
        MarkDic::set("IsRemindMark", "1");
        s.reloadTableView();
    });
    on("notification_systemmsg", [](IMMSGViewController& s) {
        MarkDic::set("IsSystemMark", "1");
        s.reloadTableView();
    });
    on("notification_tesselteammsg", [](IMMSGViewController& s) { s.newTesselTeamMessage(); });
    on("IMNotifyUserRecMsgDidReceived", [](IMMSGViewController& s) { s.reloadTableView(); });
    on("IMNotifyUserMsgDidReceived", [](IMMSGViewController& s) { s.reloadTableView(); });
    on("notification_new_offlinemsg", [](IMMSGViewController& s) { s.reloadTableView(); });
    MarkDic::createIfMissing();
    nGetLastContactRetryCount = 3;
    reqUserLastContactsInfo();
    loadDatasArr();
    refreshBadge();
}

void IMMSGViewController::loadView() {
    IMBaseViewController::loadView();
    ui::Rect screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 44 - 49 - 20),
                                        ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto footer = ui::make<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    tableView->setTableFooterView(footer);
    auto self = std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

void IMMSGViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    reloadTableView();
}

IMMSGViewController::RowPtr IMMSGViewController::fixedRow(int32_t kind, const std::string& title, const char* picture,
                                                          const char* detailKey) {
    auto row = std::make_shared<Row>();
    row->title = title;
    row->image = ui::Image::named(picture);
    row->msgItemDataType = kind;
    row->detail = detailKey ? messageText(detailKey) : std::string();
    return row;
}

void IMMSGViewController::loadDatasArr() {
    if (!tesselTeamDataItem) tesselTeamDataItem = fixedRow(Row::Team, "功能介绍", "msgViewTableViewCell_tessel", "msg_list_tessel");
    if (!systemMessageDataItem)
        systemMessageDataItem = fixedRow(Row::System, "系统消息", "msgViewTableViewCell_system", "msg_list_system");
    if (!guestDataItem) guestDataItem = fixedRow(Row::Visitors, "优选访客", "msgViewTableViewCell_footprints", "msg_list_remind");
    listDatasArr = {tesselTeamDataItem, systemMessageDataItem, guestDataItem};
    reloadTableView();
}

void IMMSGViewController::updateVisitors() {
    auto& mem = IMMemMgr::sharedInstance();
    guestDataItem->messageCount = markedCount(mem.noReadRemindMsgCount, "IsRemindMark");
    auto last = mem.lastRemindMsgObj.get();
    if (last && !last->remindData().empty()) {
        IMMsgXMLModel xml;
        xml.parseRemindXMLWithStr(splitText(last->remindData(), IMDataRemindMsgProxy::kSeparator).back());
        guestDataItem->detail = last->showName() + "访问了" + xml.titleXML.value_or("");
        guestDataItem->time = last->datetime / 1000;
    } else {
        guestDataItem->detail = messageText("msg_list_remind");
        guestDataItem->time.reset();
    }
}

void IMMSGViewController::updateSystem() {
    auto& mem = IMMemMgr::sharedInstance();
    systemMessageDataItem->messageCount = markedCount(mem.noReadSystemMsgCount, "IsSystemMark");
    auto last = mem.lastSystemMsgObj.get();
    if (last) {
        IMMsgXMLModel xml;
        xml.parseSystmeXMLWithStr(last->msgData);
        systemMessageDataItem->detail = xml.titleXML.value_or("");
        systemMessageDataItem->time = last->time;
    } else {
        systemMessageDataItem->detail = messageText("msg_list_system");
        systemMessageDataItem->time.reset();
    }
}

void IMMSGViewController::updateTesselTeamCell() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->teamProxy) return;
    int64_t count = db->teamProxy->checkTesselNotReadCount();
    tesselTeamDataItem->messageCount = count > 0 ? count : 0;
    auto last = db->teamProxy->checkTesselLastMsg();
    if (last) {
        tesselTeamDataItem->detail = last->title.value_or("");
        tesselTeamDataItem->time = static_cast<double>(last->checkdate);
    } else {
        tesselTeamDataItem->detail = messageText("msg_list_tessel");
        tesselTeamDataItem->time.reset();
    }
}

void IMMSGViewController::userRecommandCell() {
    auto proxy = privateDBManager ? privateDBManager->userRecProxy : nullptr;
    if (!proxy) return;
    auto kind9 = std::find_if(listDatasArr.begin(), listDatasArr.end(),
                              [](const RowPtr& r) { return r->msgItemDataType == Row::Recommendations; });
    if (proxy->returnNumTotalCount() <= 0) {
        if (kind9 != listDatasArr.end()) listDatasArr.erase(kind9);
        return;
    }
    if (!userRecommand) userRecommand = fixedRow(Row::Recommendations, "精选客户", "userRecommend", nullptr);
    if (kind9 == listDatasArr.end()) listDatasArr.push_back(userRecommand);
    int64_t n = proxy->noReadMeeesageNum();
    userRecommand->messageCount = n > 0 && !proxy->checkUserRecIsRead() ? n : 0;
    if (auto last = proxy->lastMessageInfo()) {
        double t = last->time;
        userRecommand->time = t >= 1e10 ? t / 1000 : t;
        std::string name = last->showname.value_or("");
        if (!name.empty() && name.rfind("访客", 0) != 0) name = "访客" + name;
        userRecommand->detail = name + "正在找" + last->message.value_or("");
    }
}

std::vector<IMMSGViewController::RowPtr> IMMSGViewController::contactDataItemArr(int limit) {
    std::vector<RowPtr> rows;
    std::vector<int64_t> uids;
    auto contacts = privateDBManager && privateDBManager->contactsProxy ? privateDBManager->contactsProxy->checkContacts(limit)
                                                                       : std::nullopt;
    const auto& emoticons = IMChatBaseStaticModel::shareInstance().getExpressImagesDic();
    for (const auto& contact : contacts.value_or(ContactRows{})) {
        auto row = std::make_shared<Row>();
        row->msgItemDataType = Row::Contact;
        row->title = contact->account.value_or("");
        row->image = ui::Image::named("im_msg_closeresume_icon");
        row->userInfo = contact->uid.value_or("");
        row->messageCount = contact->noReadedCount;
        row->time = contact->time_contacts;
        row->data = contact;
        IMUIMessageModel message;
        message.parseXmlContent(contact->lastMsgContent.value_or(""));
        if (message.expressType == 1) {
            auto it = emoticons.find(message.content);
            row->detail = "[" + (it != emoticons.end() ? it->second : std::string()) + "]";
        } else {
            row->detail = message.content;
        }
        rows.push_back(row);
        uids.push_back(std::atoll(contact->uid.value_or("0").c_str()));
    }
    auto& manager = IMSocketManager::sharedInstance();
    auto self = std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    manager.queryUserDelegate = self;
    manager.reqOtherUserQueryStatus(uids, self);
    return rows;
}

void IMMSGViewController::sortDataArr() {
    std::stable_sort(listDatasArr.begin(), listDatasArr.end(),
                     [](const RowPtr& a, const RowPtr& b) { return a->compare(*b) < 0; });
}

void IMMSGViewController::reloadTableView() {
    if (!guestDataItem) return;  // before the start
    updateVisitors();
    updateSystem();
    updateTesselTeamCell();
    userRecommandCell();
    listDatasArr.erase(std::remove_if(listDatasArr.begin(), listDatasArr.end(),
                                      [](const RowPtr& r) { return r->msgItemDataType == Row::Contact; }),
                       listDatasArr.end());
    for (auto& row : contactDataItemArr(100)) listDatasArr.push_back(row);
    sortDataArr();
    refreshBadge();
    if (tableView) tableView->reloadData();
}

void IMMSGViewController::newTesselTeamMessage() {
    if (!tesselTeamDataItem) return;
    updateTesselTeamCell();
    sortDataArr();
    refreshBadge();
    if (tableView) tableView->reloadData();
}

ui::View* IMMSGViewController::badgeDot() const {
    auto* tabs = tabBarController();
    return tabs ? tabs->tabBar().viewWithTag(kDotTag) : nullptr;
}

void IMMSGViewController::refreshBadge() {
    auto* tabs = tabBarController();
    if (!tabs || tabs->viewControllers().empty()) return;
    int64_t sum = 0;
    for (const auto& row : listDatasArr) sum += row->messageCount;
    size_t index = 0;
    for (size_t i = 0; i < tabs->viewControllers().size(); ++i) {
        auto* nav = dynamic_cast<ui::NavigationController*>(tabs->viewControllers()[i].get());
        if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) index = i;
    }
    TabBarDot::show(tabs->tabBar(), kDotTag, index, sum >= 1);
}

void IMMSGViewController::queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) {
    for (const auto& row : listDatasArr) {
        if (row->msgItemDataType != Row::Contact) continue;
        int64_t uid = std::atoll(contactUid(*row).c_str());
        for (const auto& result : resp.user_results) {
            if (result.uid != uid) continue;
            row->isOnLine = result.isOnLine();
            row->image = ui::Image::named(row->isOnLine ? "im_msg_resume_icon" : "im_msg_closeresume_icon");
        }
    }
    if (tableView) tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> IMMSGViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMMSGViewTableViewCell>(table.dequeueReusableCellWithIdentifier("reuseIdentifier"));
    if (!cell) cell = IMMSGViewTableViewCell::make("reuseIdentifier");
    cell->delegate = std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    if (path.row >= 0 && path.row < static_cast<int>(listDatasArr.size()))
        cell->setItemData(listDatasArr[static_cast<size_t>(path.row)]);
    return cell;
}

void IMMSGViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(listDatasArr.size())) return;
    auto row = listDatasArr[static_cast<size_t>(path.row)];
    std::shared_ptr<ui::ViewController> next;
    switch (row->msgItemDataType) {
        case Row::System: next = ui::make<IMSystemMsgViewController>(); break;
        case Row::Team: next = ui::make<IMTesselTeamViewController>(); break;
        case Row::Visitors: next = ui::make<IMRemindMsgViewController>(); break;
        case Row::Recommendations:
            if (privateDBManager && privateDBManager->userRecProxy) privateDBManager->userRecProxy->upDateUserRecIsRead(true);
            next = ui::make<IMRecommendMessage>();
            break;
        case Row::Contact: {
            IMChatInputParamModel params;
            auto contact = std::any_cast<std::shared_ptr<IMDataBaseContactObject>>(&row->data);
            params.uid = contact && *contact ? (*contact)->uid : std::optional<std::string>(contactUid(*row));
            params.account = contact && *contact ? (*contact)->account : std::nullopt;
            params.source = 0;
            auto& seams = MessageSeams::shared();
            next = seams.chatScreen ? seams.chatScreen(params, false) : nullptr;
            break;
        }
        default: break;
    }
    if (next && navigationController()) {
        hidesBottomBarWhenPushed = true;
        next->hidesBottomBarWhenPushed = true;
        navigationController()->pushViewController(next, true);
        hidesBottomBarWhenPushed = false;
    }
    if (row->msgItemDataType == Row::Contact) {
        row->messageCount = 0;
        if (auto* cell = dynamic_cast<IMMSGViewTableViewCell*>(table.cellForRowAtIndexPath(path))) cell->setItemData(row);
        refreshBadge();
        IMMemMgr::sharedInstance().noReadedCount.set(0);
    }
}

bool IMMSGViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(listDatasArr.size())) return false;
    int32_t kind = listDatasArr[static_cast<size_t>(path.row)]->msgItemDataType;
    return kind == Row::Contact || kind == Row::Recommendations;
}

void IMMSGViewController::commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                              ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<int>(listDatasArr.size())) return;
    report("tjob_xxl_zuoh_click");
    deleteDataWithModel(listDatasArr[static_cast<size_t>(path.row)], false);
}

void IMMSGViewController::deleteRow(const RowPtr& row) {
    report("tjob_xxl_changan_ok_click");
    if (row->msgItemDataType == Row::Contact) {
        std::string uid = contactUid(*row);
        if (privateDBManager && privateDBManager->contactsProxy) privateDBManager->contactsProxy->deleteContactWith(uid);
        if (privateDBManager && privateDBManager->msgLogProxy) privateDBManager->msgLogProxy->deleteLogWithUid(uid);
    } else if (privateDBManager && privateDBManager->userRecProxy) {
        privateDBManager->userRecProxy->clearTable();
    }
    reloadTableView();
}

void IMMSGViewController::deleteDataWithModel(const RowPtr& row, bool ask) {
    report("tjob_xxl_changan_click");
    if (!row || (row->msgItemDataType != Row::Contact && row->msgItemDataType != Row::Recommendations)) return;
    if (!ask) return deleteRow(row);
    std::string text = row->msgItemDataType == Row::Contact
                           ? "是否删除最近联系人中的" + IMMSGViewTableViewCell::bareTitle(row->title)
                           : std::string("删除用户推荐，下次收到用户推荐才能看到");
    std::weak_ptr<IMMSGViewController> weak = std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "取消", "", text, [weak, row](int index, std::optional<std::string>) {
        auto s = weak.lock();
        if (!s) return;
        if (index == 1) {
            s->deleteRow(row);
        } else {
            report("tjob_xxl_changan_qx_click");
            if (s->tableView) s->tableView->setEditing(false, true);
        }
    });
}

void IMMSGViewController::reqUserLastContactsInfo() {
    int32_t n = nGetLastContactRetryCount--;
    if (n <= 0) return;
    if (!imMSGViewControllerProxy) {
        imMSGViewControllerProxy = IMMSGViewControllerProxy::create();
        imMSGViewControllerProxy->imMSGViewControllerProxyDelegate =
            std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    }
    imMSGViewControllerProxy->sendUserLastContactsInfoWithPageNumPageSize(1, 100);
}

void IMMSGViewController::imMSGViewControllerProxyDelegateGetUserLastContactsInfoFailed() { reqUserLastContactsInfo(); }

void IMMSGViewController::imMSGViewControllerProxyDelegateGetUserLastContactsInfo(const IMCUserLastContactsResp& resp) {
    // The flag is set and cleared on the main thread, where the desk reads it.
    IMMemMgr::sharedInstance().bSavingContactsInSubThread = true;
    int64_t self = IMMemMgr::sharedInstance().uid_64();
    std::weak_ptr<IMMSGViewController> weak = std::static_pointer_cast<IMMSGViewController>(shared_from_this());
    fd::dispatchGlobal(
        [resp, self, weak] {
            LastContactsStore::store(resp, self, fd::clock().now());
            bool any = !resp.contactInfos.empty();
            fd::dispatchMain([weak, any] {
                IMMemMgr::sharedInstance().bSavingContactsInSubThread = false;
                if (!any) return;
                fd::NotificationCenter::defaultCenter().post("notification_desk_kvoupdate", nullptr);
                if (auto s = weak.lock()) s->reloadTableView();
            });
        },
        fd::QueuePriority::Background);
}

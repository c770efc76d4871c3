/*
 * Shows the assistant list: cards from the job assistant table and the system notices, merged
 * newest first under time headers. initDataArray reads both sources into models that keep their
 * database row in userData, and sortDataArray adds the headers; a push notification or a
 * successful deletion repeats this from the start. Loading also writes back, marking rejected jobs
 * as shown and notices as reported. A tap opens a page for the card or leaves for another tab,
 * working on the row that heldOf takes out of the model.
 */
#include "hub/assistant/JobAssistantListViewController.h"

#include "hub/assistant/JobMsgAssistantManager.h"
#include "hub/assistant/JobSmallJobWebViewController.h"
#include "hub/assistant/JobTeamWebViewController.h"

#include "base/DateAdditions.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "messages/support/MarkDic.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>
#include <cstdio>

namespace {
template <class T>
std::shared_ptr<T> heldOf(const JobAssistantCellModel& model) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a model
    // holding the other kind of row, or a time header holding none, yields nullptr.
    const auto* held = std::any_cast<std::shared_ptr<T>>(&model.userData);
    return held ? *held : nullptr;
}
}  // namespace

// One hook for all instances, handed out by reference so that other code can assign it; it is
// empty until then, which leaveForTab checks.
std::function<void(ui::ViewController&, int)>& JobAssistantListViewController::chooseSegment() {
    static std::function<void(ui::ViewController&, int)> hook;
    return hook;
}

JobAssistantListViewController::~JobAssistantListViewController() {
    // The table may be held elsewhere and outlive this screen, so it is cut loose from its data
    // source and delegate first.
    if (tableView) {
        tableView->dataSource.reset();
        tableView->setDelegate({});
    }
}

void JobAssistantListViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle(fd::Bundle::main().localizedString("job_assistant_title"));
}

void JobAssistantListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    initDataArray();
    ui::Rect screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView->setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, screen.width(), 40)));
    auto self = std::static_pointer_cast<JobAssistantListViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    // The notification center keeps these callbacks, so a shared pointer in them would keep the
    // screen alive; with a weak one, a call after its end does nothing.
    std::weak_ptr<JobAssistantListViewController> weak = self;
    auto& center = fd::NotificationCenter::defaultCenter();
    systemToken_ = center.observe("notification_systemmsg", nullptr, [weak](const fd::Notification&) {
        if (auto s = weak.lock()) s->notifyPushSysMsgAction();
    });
    pushToken_ = center.observe("NewSystemMessagePush", nullptr, [weak](const fd::Notification&) {
        if (auto s = weak.lock()) s->notifyPushSysMsgAction();
    });
    tableView->reloadData();
}

namespace {
// "HH:mm" today, "MM-dd HH:mm" this year, else "yyyy-MM-dd HH:mm" (the calendar year: a
// week-based year would print late-December days under the next year).
std::string timeText(const fd::Calendar& calendar, const fd::DateComponents& today, double time) {
    fd::DateComponents c = calendar.components(time);
    char text[32];
    if (c.year == today.year && c.month == today.month && c.day == today.day)
        std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute);
    else if (c.year == today.year)
        std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", c.month, c.day, c.hour, c.minute);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
    return text;
}
}  // namespace

std::string JobAssistantListViewController::returnDataStrWithDouble(double time) {
    fd::Calendar calendar;
    return timeText(calendar, calendar.components(fd::clock().now()), time);
}

void JobAssistantListViewController::initDataArray() {
    // heights_ is keyed by raw model addresses. Once the models are freed, a new one may land on
    // an old address and would get the wrong height, so both are emptied together.
    heights_.clear();
    dataArray.clear();
    auto jobs = JobPrivateDBManager::create();
    auto table = jobs ? jobs->jobAssistantProxy() : nullptr;
    AssistantRows rows = table ? table->get_AllData() : AssistantRows();
    bool newFailedReview = false;
    for (const auto& row : rows) {
        auto m = std::make_shared<JobAssistantCellModel>();
        m->type = row->type;
        m->userData = row;
        // Milliseconds become seconds, the unit the notices already use, so both kinds sort
        // together: 90500 becomes 90.5.
        m->time = static_cast<double>(row->msgTimestamp) / 1000.0;
        switch (row->type) {
        case 1:
            m->icon = ui::Image::named("job_assis_team_icon");
            m->title = row->msgTitle.value_or("");
            m->content = row->msgTextContent.value_or("");
            m->urlTitle = "查看详情";
            if (row->msgImageUrl) m->contentImgUrl = *row->msgImageUrl;
            break;
        case 2: {
            m->icon = ui::Image::named("job_assis_freeresume_icon");
            m->title = "新赠送简历";
            // reserve1 holds the outcome of the gift: "1" is granted, "-1" is nothing to collect,
            // and other or missing text gives the network message. The link text goes with "1"
            // alone, the same value didSelectRowAtIndexPath asks for.
            std::string state = row->reserve1.value_or("");
            if (state == "1") {
                m->content = "恭喜您！获得一份价值10元的简历！\n使用QvKestrow，更多简历送给您！";
                m->urlTitle = "马上挑选合适的求职者";
            } else if (state == "-1") {
                m->content = "抱歉，您暂无可领取的简历点。";
            } else {
                m->content = "亲，网络不给力，请稍后再试吧！";
            }
            break;
        }
        case 4:
            m->icon = ui::Image::named("job_assis_freeresume_icon");
            m->title = row->msgTitle.value_or("");
            m->content = row->msgTextContent.value_or("");
            m->urlTitle = row->reserve1.value_or("");
            break;
        case 5:
            m->icon = ui::Image::named("job_assis_sysmsg_icon");
            m->title = "您的职位“" + row->msgTitle.value_or("") + "”未通过审核";
            m->content = row->msgTextContent.value_or("");
            m->urlTitle = "马上修改";
            // For this type reserve1 records progress: empty when new, "1" once loaded here, "2"
            // after a tap. The model shares this row object, so a tap in the same visit already
            // sees "1".
            if (!row->reserve1 || row->reserve1->empty()) {
                row->reserve1 = "1";
                newFailedReview = true;
            }
            break;
        case 6:
            m->icon = ui::Image::named("job_assis_sysmsg_icon");
            m->title = row->msgTitle.value_or("");
            m->content = row->msgTextContent.value_or("");
            break;
        default:
            // Skips the push_back below as well, so a row of another type, 3 included, gets no
            // card.
            continue;
        }
        dataArray.push_back(m);
    }
    if (newFailedReview && table) table->update_jobNoPass_show();
    jobs.reset();
    // Sorting comes last because the headers depend on the final order of cards from both sources.
    initSysMsg();
    sortDataArray();
}

void JobAssistantListViewController::initSysMsg() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (db && db->systemMsgProxy) {
        for (const auto& row : db->systemMsgProxy->systemMsgFromList()) {
            IMMsgXMLModel parsed;
            parsed.parseSystmeXMLWithStr(row->msgData);
            auto m = std::make_shared<JobAssistantCellModel>();
            m->type = 3;
            m->userData = row;
            m->icon = ui::Image::named("job_assis_sysmsg_icon");
            m->time = row->time;
            m->title = parsed.titleXML.value_or("");
            m->content = parsed.body.value_or("");
            // Without an address the card has no link text, and didSelectRowAtIndexPath then does
            // not open it.
            if (parsed.url && !parsed.url->empty()) m->urlTitle = "查看详情";
            // ext1 "YES" marks a notice as already reported. The mark is saved first and the
            // report is sent when that worked, so a failed save sends nothing. A notice without a
            // usable sysType is left unmarked.
            if (recruiting::usable(parsed.sysType) && row->ext1.value_or("") != "YES") {
                row->ext1 = "YES";
                if (db->systemMsgProxy->updateSystemMsgsReportWith(*row) && parsed.reportId)
                    JobReport::jobPUReportWithDictionary("tjob_xtxx_xitxxym_show", fd::Value{{"reportid", *parsed.reportId}});
            }
            dataArray.push_back(m);
        }
    }
    // Runs even when the notices could not be read. As a push also comes through here, the unread
    // count goes back to 0 on each rebuild while this screen exists.
    MarkDic::set("IsSystemMark", "0");
    IMMemMgr::sharedInstance().noReadSystemMsgCount.set(0);
}

// Expects cards without headers, since it would put headers over old headers as well. Cards of the
// same time keep the order they were added, assistant rows before notices.
void JobAssistantListViewController::sortDataArray() {
    std::stable_sort(dataArray.begin(), dataArray.end(),
                     [](const auto& a, const auto& b) { return a->time > b->time; });
    JobAssistantCellModels out;
    out.reserve(dataArray.size() * 2);
    std::string last;
    fd::Calendar calendar;
    const fd::DateComponents today = calendar.components(fd::clock().now());
    for (const auto& m : dataArray) {
        // Sorted cards of the same minute are neighbours, so comparing with the last text is
        // enough. Cards at 10:05, 10:05 and 09:40 today give header, card, card, header, card.
        // last starts empty and no time text is empty, so the first card gets a header.
        std::string text = timeText(calendar, today, m->time);
        if (text != last) {
            auto header = std::make_shared<JobAssistantCellModel>();
            header->cellType = 1;
            header->title = text;
            header->time = m->time;
            out.push_back(header);
            last = text;
        }
        out.push_back(m);
    }
    dataArray = std::move(out);
}

void JobAssistantListViewController::notifyPushSysMsgAction() { reloadTableViewWithModel(); }

void JobAssistantListViewController::reloadTableViewWithModel() {
    initDataArray();
    if (tableView) tableView->reloadData();
}

// Keeps the models and reads no database; the heights are measured again on the next layout.
void JobAssistantListViewController::cellNeedReload() {
    heights_.clear();
    if (tableView) tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> JobAssistantListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath path) {
    std::shared_ptr<JobAssistantCellModel> model =
        path.row >= 0 && path.row < static_cast<int>(dataArray.size()) ? dataArray[size_t(path.row)] : nullptr;
    if (model && model->cellType == 1) {
        auto cell = std::dynamic_pointer_cast<JobAssistantTimeTableViewCell>(
            table.dequeueReusableCellWithIdentifier(JobAssistantTimeTableViewCell::kReuseIdentifier));
        if (!cell) {
            cell = ui::make<JobAssistantTimeTableViewCell>();
            cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        }
        cell->setCellModel(model);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<JobAssistantTableViewCell>(
        table.dequeueReusableCellWithIdentifier(JobAssistantTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = ui::make<JobAssistantTableViewCell>();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    cell->delegate = std::static_pointer_cast<JobAssistantListViewController>(shared_from_this());
    cell->setCellModel(model);
    return cell;
}

std::optional<double> JobAssistantListViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(dataArray.size())) return 0.0;
    const auto& model = dataArray[size_t(path.row)];
    if (model->cellType == 1) return 25.0;
    // A card is measured once by filling an off-screen cell and reading its cellHeight afterwards;
    // the result is kept until heights_ is cleared.
    if (auto it = heights_.find(model.get()); it != heights_.end()) return it->second;
    if (!sizingCell_) sizingCell_ = ui::make<JobAssistantTableViewCell>();
    sizingCell_->setCellModel(model);
    double h = sizingCell_->cellHeight;
    heights_[model.get()] = h;
    return h;
}

// The bottom bar flags have to be set before the push to take effect on it. Without a navigation
// controller the screen is simply dropped.
void JobAssistantListViewController::pushScreen(std::shared_ptr<ui::ViewController> screen) {
    hidesBottomBarWhenPushed = true;
    screen->hidesBottomBarWhenPushed = true;
    if (navigationController()) navigationController()->pushViewController(std::move(screen), true);
}

void JobAssistantListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(dataArray.size())) return;
    auto model = dataArray[size_t(path.row)];
    if (model->cellType == 1) return;
    switch (model->type) {
    case 1: {
        auto page = ui::make<JobTeamWebViewController>();
        page->dbModel = heldOf<JobDBAssistantModel>(*model);
        pushScreen(page);
        break;
    }
    case 2:
        if (auto row = heldOf<JobDBAssistantModel>(*model); row && row->reserve1.value_or("") == "1") showJobSearch();
        break;
    case 3: {
        auto row = heldOf<IMDataSystemMsgModelObject>(*model);
        if (!row || !recruiting::usable(model->urlTitle)) break;
        auto db = IMPrivateDatabaseManageObject::create();
        if (!row->state && db && db->systemMsgProxy) {
            row->state = true;
            db->systemMsgProxy->updateSystemMsgsStateWith(*row);
        }
        auto parsed = std::make_shared<IMMsgXMLModel>();
        parsed->parseSystmeXMLWithStr(row->msgData);
        const std::string type = parsed->sysType.value_or("");
        // For these four types the address is handed to the page as picUrl. It has to be copied
        // before url is emptied; url stays present but empty.
        if (recruiting::usable(parsed->sysType) && (type == "22" || type == "23" || type == "32" || type == "33")) {
            parsed->picUrl = parsed->url;
            parsed->url = std::string();
        }
        auto page = ui::make<IMSystemWebViewController>();
        page->delegate = std::static_pointer_cast<JobAssistantListViewController>(shared_from_this());
        page->xmlModel = parsed;
        page->dataModel = row;
        page->dateStr = returnDataStrWithDouble(row->time);
        pushScreen(page);
        break;
    }
    case 4: {
        JobReport::jobPUReportWithDictionary("tjob_weizp_assistant_click", fd::Value());
        auto page = ui::make<JobSmallJobWebViewController>();
        page->dbModel = heldOf<JobDBAssistantModel>(*model);
        pushScreen(page);
        break;
    }
    case 5: {
        auto row = heldOf<JobDBAssistantModel>(*model);
        // The first tap moves "1" to "2" in the shared object and asks the table to record it;
        // later taps skip the write. The job manager opens in either case.
        if (row && row->reserve1.value_or("") == "1") {
            row->reserve1 = "2";
            if (auto jobs = JobPrivateDBManager::create()) jobs->jobAssistantProxy()->update_jobNoPass_click(row->msgId);
        }
        showJobManager();
        break;
    }
    default:
        break;
    }
}

// Picks the segment, switches the tab, then pops this navigation stack to its root, so the list is
// not left on top of its old tab. Without a tab bar controller nothing happens.
void JobAssistantListViewController::leaveForTab(int index) {
    auto* tabs = tabBarController();
    if (!tabs) return;
    if (index == kInviteTab && chooseSegment()) {
        const auto& all = tabs->viewControllers();
        if (size_t(index) < all.size()) {
            // The hook gets the tab's own screen: a navigation controller is replaced by its first
            // child, so for a stack [A, B] it gets A.
            ui::ViewController* root = all[size_t(index)].get();
            if (auto* nav = dynamic_cast<ui::NavigationController*>(root); nav && !nav->viewControllers().empty())
                root = nav->viewControllers().front().get();
            chooseSegment()(*root, kResumeSearchSegment);
        }
    }
    tabs->setSelectedIndex(size_t(index));
    if (auto* nav = navigationController(); nav && nav->viewControllers().size() > 1) nav->popToRootViewController(true);
}

void JobAssistantListViewController::showJobSearch() { leaveForTab(kInviteTab); }

void JobAssistantListViewController::showJobManager() { leaveForTab(kManagerTab); }

// Type 6 rows are deleted from the assistant table. Otherwise the model must hold a system notice;
// types 1, 2, 4 and 5 hold an assistant row, so heldOf gives nullptr and nothing is deleted.
void JobAssistantListViewController::deleteSystemMessage(const std::shared_ptr<JobAssistantCellModel>& model) {
    if (!model) return;
    if (model->type == 6) {
        if (auto row = heldOf<JobDBAssistantModel>(*model)) deleteCircleStateFromLibWithModel(row);
    } else if (auto row = heldOf<IMDataSystemMsgModelObject>(*model)) {
        deleteMsgFromLibWithModel(row);
    }
}

// The database goes first: a failed delete leaves the list as it is and the delegate uninformed.
void JobAssistantListViewController::deleteMsgFromLibWithModel(const std::shared_ptr<IMDataSystemMsgModelObject>& row) {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!row || !db || !db->systemMsgProxy || !db->systemMsgProxy->deleteSystemNotifyFromList(*row)) {
        FD_LOG("删除失败");
        return;
    }
    // Released before the reload, because initSysMsg opens the same database again.
    db.reset();
    if (auto d = delegate.lock()) d->deleteSystemData(row);
    reloadTableViewWithModel();
}

// Same order as deleteMsgFromLibWithModel, for the assistant table: delete, tell the delegate,
// rebuild. The key is passed as text, so msgId 42 goes as "42".
void JobAssistantListViewController::deleteCircleStateFromLibWithModel(const std::shared_ptr<JobDBAssistantModel>& row) {
    auto jobs = JobPrivateDBManager::create();
    if (!row || !jobs || !jobs->jobAssistantProxy()->deleteFreeResumeData(fd::Value(std::to_string(row->msgId)))) {
        FD_LOG("删除失败");
        return;
    }
    jobs.reset();
    if (auto d = delegate.lock()) d->deleteCircleStateData(row);
    reloadTableViewWithModel();
}

/*
 * Runs the nearby talents page: it loads the list through the invite manager, filters it by
 * position, keeps the marks within the grab quota and grabs one talent or all marked ones.
 * tmpCanInviteArray holds the full list and jobCanInviteArray the rows shown, both sharing the
 * same talent objects, so a mark set in one is seen in the other. Set the full list before the
 * shown one, because an empty shown list falls back to it. The quota lives in IMMemMgr and is
 * refreshed by a successful grab. updateFootView brings the bottom bar in line after each change.
 */
#include "invitations/nearby/JobCanInviteViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/IMAttributeString.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "invitations/InviteTexts.h"
#include "invitations/manage/JobInviteTalentManage.h"
#include "invitations/nearby/JobCanInviteView.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "publishing/manager/JobPublishMgr.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "hub/support/JobLoginGate.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;
constexpr double kTabBarHeight = 49;

fd::Value typeZero() { return fd::Value{{"type", "0"}}; }

void report(const std::string& name, const fd::Value& fields = fd::Value()) {
    JobReport::jobPUReportWithDictionary(name, fields);
}

// A usable text that splits at "," into at least one part.
bool usableIds(const fd::Value& ids, bool single) {
    if (!JobResumeModel::isUsableText(ids)) return false;
    return !(single && ids.get<std::string>() == ",");
}

// Rows are matched by object identity, not by content, and the order of the rest is kept. It
// therefore works only with the very talents taken from the lists: after a reload the rows are new
// objects, and older ones no longer match.
JobCanInviteViewController::Talents without(const JobCanInviteViewController::Talents& rows,
                                            const JobCanInviteViewController::Talents& gone) {
    JobCanInviteViewController::Talents left;
    for (const auto& row : rows)
        if (std::find(gone.begin(), gone.end(), row) == gone.end()) left.push_back(row);
    return left;
}

}  // namespace

std::shared_ptr<JobCanInviteViewController> JobCanInviteViewController::initWithCurrentController(
    const std::shared_ptr<IMBaseViewController>& host) {
    std::shared_ptr<JobCanInviteViewController> page(new JobCanInviteViewController());
    page->currentViewController = host;
    // Called for its effect: loading the view creates jobCanInviteView. The host has to be set
    // before, because loadView hands it on to that view.
    page->view();
    return page;
}

JobCanInviteViewController::~JobCanInviteViewController() {
    FD_LOG("dealloc JobCanInviteViewController");
    // The delayed radar removal is registered under this page's address, so it is cancelled under
    // the same address before the object is gone.
    fd::cancelPreviousPerformRequests(this);
    if (jobCanInviteView) {
        if (auto& table = jobCanInviteView->listView) {
            table->dataSource.reset();
            table->tableDelegate.reset();
        }
        jobCanInviteView->clearView();
    }
}

// Needs a shared pointer that already owns the page, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<JobCanInviteViewController> JobCanInviteViewController::self() {
    return std::static_pointer_cast<JobCanInviteViewController>(shared_from_this());
}

void JobCanInviteViewController::loadView() {
    IMBasePullToRefreshViewController::loadView();
    const ui::Rect screen = ui::Screen::main().bounds();
    // What remains between the bars: a screen 568 high gives 568 - 44 - 20 - 49 = 455.
    jobCanInviteView = JobCanInviteView::initWithFrame(
        ui::Rect(0, 0, screen.width(), screen.height() - kNavigationBarHeight - kStatusBarHeight - kTabBarHeight));
    jobCanInviteView->currentViewController = currentViewController;
    view()->addSubview(jobCanInviteView);

    // The page owns the view, the view the button and the button this handler. A strong pointer
    // here would close that circle and the page would never be freed.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    jobCanInviteView->selectedAllBtn->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto page = std::static_pointer_cast<JobCanInviteViewController>(weak.lock()))
                page->selectedallClickHandler();
        },
        ui::TouchUpInside);

    // Starts without entries, which setTmpCanInviteArray supplies once talents arrive. The half
    // point taken off keeps the strip's separator visible: the menu ends at 43.5, just where the
    // line begins.
    auto menu = IMPullDownMenu::initWithArrayFrameViewController(
        {}, ui::Rect(0, 0, screen.width(), jobCanInviteView->headView->frame().height() - 0.5), this);
    menu->setBackgroundColor(ui::Color::whiteColor());
    jobCanInviteView->headView->addSubview(menu);
    jobCanInviteView->sortMenu = menu;
}

void JobCanInviteViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    auto page = self();
    jobCanInviteView->sortMenu->delegate = std::static_pointer_cast<IMPullDownMenuDelegate>(page);
    auto& table = *jobCanInviteView->listView;
    table.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(page));
    table.dataSource = std::static_pointer_cast<ui::TableViewDataSource>(page);
    table.separatorStyle = ui::TableViewSeparatorStyle::None;
    table.setTableFooterView(ui::make<ui::View>());
    if (!refreshHeaderView) createRefreshTableHeader(table);

    std::weak_ptr<JobCanInviteViewController> weak = page;
    // JobCanInviteView posts this when the empty view is tapped, which is how the tap reaches the
    // page without the view knowing it.
    reloadObserver_ = fd::NotificationCenter::defaultCenter().observe(
        JobCanInviteView::kReloadNotification, nullptr, [weak](const fd::Notification&) {
            if (auto alive = weak.lock()) alive->otherHandleForReloadPage();
        });
}

void JobCanInviteViewController::viewWillAppear(bool animated) {
    IMBasePullToRefreshViewController::viewWillAppear(animated);
    // The quota is shared state that can change while another screen is in front, so the bar is
    // worked out again on each appearance.
    updateFootView();
}

void JobCanInviteViewController::viewWillDisappear(bool animated) {
    IMBasePullToRefreshViewController::viewWillDisappear(animated);
    // The logo sits in the window, so it would not disappear with the page and could hang over the
    // next screen in mid-flight.
    if (jobCanInviteView && jobCanInviteView->parabolaView) jobCanInviteView->parabolaView->setAlpha(0);
}

void JobCanInviteViewController::inviteClickBlock(InviteClickBlock block) {
    // An empty block is ignored and leaves the former one in place, so this can't be used to clear
    // it.
    if (block) aBlock = std::move(block);
}

// Takes the full list and rebuilds the position menu from it. Each usable name appears once, in
// order of first sight: talents with "A", "B", "A" give the entries "A" and "B". The shown rows
// are not touched, so setJobCanInviteArray has to follow. With an empty list the method returns
// early and the menu keeps its entries.
void JobCanInviteViewController::setTmpCanInviteArray(const Talents& talents) {
    selectedCount = 0;
    tmpCanInviteArray = talents;
    if (tmpCanInviteArray.empty()) return;
    std::vector<std::string> names;
    for (const auto& row : tmpCanInviteArray) {
        if (row->isSelected) ++selectedCount;
        if (JobResumeModel::isUsableText(row->cname) && std::find(names.begin(), names.end(), *row->cname) == names.end())
            names.push_back(*row->cname);
    }
    auto item = std::make_shared<IMPullDownMenuItem>();
    item->unlimitedBtnText = std::string("不限");
    item->listItemArray = names;
    item->title = "职位：不限";
    // Must hold the same names in the same order as the menu, because a chosen row is turned back
    // into a name by its position in this vector.
    menuData = names;
    if (jobCanInviteView && jobCanInviteView->sortMenu) jobCanInviteView->sortMenu->resetDataArray({item});
    // Back at "不限", pull-to-refresh is back too.
    if (!refreshHeaderView && jobCanInviteView && jobCanInviteView->listView && isViewLoaded())
        createRefreshTableHeader(*jobCanInviteView->listView);
}

// Decides what the page shows. Given rows are shown as they are; with none, the full list is shown
// and its menu reset, as when the last talent of a filtered position has been grabbed; with both
// lists empty the empty view appears. A caller that wants an empty page must clear
// tmpCanInviteArray first. The count of marks covers the shown rows only.
void JobCanInviteViewController::setJobCanInviteArray(const Talents& talents) {
    selectedCount = 0;
    jobCanInviteArray = talents;
    view();
    auto& menu = *jobCanInviteView->sortMenu;
    if (!jobCanInviteArray.empty()) {
        menu.setHidden(false);
        jobCanInviteView->showListView();
        for (const auto& row : jobCanInviteArray)
            if (row->isSelected) ++selectedCount;
    } else if (!tmpCanInviteArray.empty()) {
        menu.setHidden(false);
        jobCanInviteArray = tmpCanInviteArray;
        const Talents all = jobCanInviteArray;
        setTmpCanInviteArray(all);
        jobCanInviteView->showListView();
    } else {
        menu.setHidden(true);
        jobCanInviteView->showNoListView();
    }
    jobCanInviteView->listView->reloadData();
    updateFootView();
}

// Works out the bar from the marks and the quota. If the manager is gone, selectType keeps its
// last value. Types 1 and 2 both count as selected and differ just in the image set for that
// state, so the image has to be changed each time.
void JobCanInviteViewController::updateFootView() {
    view();
    auto& mem = IMMemMgr::sharedInstance();
    if (auto manage = jobInviteTalentManage.lock())
        selectType = static_cast<unsigned>(manage->updateSelectedAllButtonWithCountArray(selectedCount, jobCanInviteArray));
    auto& all = *jobCanInviteView->selectedAllBtn;
    all.setSelected(selectType != 0);
    const char* image = selectType == 2 ? "job_icon_checked" : selectType == 1 ? "job_icon_checkpark" : "job_icon_check";
    all.setImage(ui::Image::named(image), ui::StateSelected);
    // Other code reads this number as a limit, so a negative value is put back to 0 here even when
    // no manager was there to do it.
    if (mem.jobGrabLeft < 0) mem.jobGrabLeft = 0;
    auto& line = *jobCanInviteView->selecedNumRTLabel;
    line.setAttributedText(IMAttributeString::imAttributeStringWithString(fillMarkup(mem.jobGrabLeft)));
    line.setHidden(false);
    jobCanInviteView->creatSubmitButtonWithCount(selectedCount);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // creatSubmitButtonWithCount has just made a new button, so the handler is attached after that
    // call and on every update. Without it the new button would not react to a tap.
    jobCanInviteView->submitButton->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto page = std::static_pointer_cast<JobCanInviteViewController>(weak.lock())) page->submitClickHandler();
        },
        ui::TouchUpInside);
}

// Puts the number, wrapped in orange font markup, in place of the first %@ of the localized text.
// A text without that mark comes back unchanged, so the number is then not shown.
std::string JobCanInviteViewController::fillMarkup(int64_t left) {
    std::string format = localized("job_grab_list_alertselected");
    const std::string number = "<font color='#FF7700'>" + std::to_string(left) + "</font>";
    const auto at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, number);
    return format;
}

std::string JobCanInviteViewController::quotaMessage() {
    std::string format = localized("job_grab_limit");
    const std::string total = std::to_string(IMMemMgr::sharedInstance().jobGrabTotal);
    // The localized text may use one of three integer marks. The first one found is replaced over
    // its own length and ends the search, so one number is filled in; a text with none of them is
    // returned as it is.
    for (const char* mark : {"%lld", "%ld", "%d"}) {
        const auto at = format.find(mark);
        if (at != std::string::npos) return format.replace(at, std::string(mark).size(), total);
    }
    return format;
}

void JobCanInviteViewController::showQuotaAlert() {
    IMUIUtility::showOkAlertViewTitleMesageCallback(localized("knowYes"), "", quotaMessage(), nullptr);
}

// Turns one row's mark on or off. Taking a mark away is always possible, but adding one needs room
// in the quota: with 5 grabs left and 5 rows marked, a sixth tap brings the alert and changes
// nothing. The mark is also stored in the talent, since the cell takes its state from there when
// it is filled again.
void JobCanInviteViewController::checkButtonClick(ui::Button& checkButton) {
    auto row = cellItemDataBaseNumber(checkButton, kButtonTagBase);
    if (!row) return;
    int32_t count = selectedCount;
    if (checkButton.isSelected()) {
        count = selectedCount - 1;
    } else if (selectedCount >= IMMemMgr::sharedInstance().jobGrabLeft) {
        showQuotaAlert();
        return;
    } else {
        count = selectedCount + 1;
    }
    selectedCount = count;
    checkButton.setSelected(!checkButton.isSelected());
    row->isSelected = checkButton.isSelected();
    updateFootView();
}

void JobCanInviteViewController::selectedallClickHandler() {
    report("tjob_newqrc_zaixian_quanxuan_click");
    const int64_t left = IMMemMgr::sharedInstance().jobGrabLeft;
    if (left < 1) {
        selectedCount = 0;
        showQuotaAlert();
        return;
    }
    // A full selection is cleared, anything less is filled up to the smaller of quota and row
    // count. With 5 grabs left, 8 rows shown and 2 marked, the target is 5.
    const int64_t target =
        selectType == 2 ? 0 : std::min<int64_t>(left, static_cast<int64_t>(jobCanInviteArray.size()));
    const int32_t before = selectedCount;
    selectedCount = static_cast<int32_t>(target);
    if (selectType == 2) {
        for (auto& row : jobCanInviteArray) row->isSelected = false;
    } else {
        // Rows marked by hand stay marked, and only the difference is added from the top: in the
        // same example 5 - 2 = 3, so the first three unmarked rows get a mark.
        int64_t toMark = target - before;
        for (auto& row : jobCanInviteArray) {
            if (toMark <= 0) break;
            if (row->isSelected) continue;
            row->isSelected = true;
            --toMark;
        }
    }
    updateFootView();
    jobCanInviteView->listView->reloadData();
}

// Row 0 stands for no filter and shows the full list again, with pull-to-refresh. Other rows are
// shifted by one against menuData, so row 2 means menuData[1]. The filter always starts from the
// full list, which lets the user go straight from one position to another.
void JobCanInviteViewController::pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long, long row) {
    report("tjob_newqrc_zaixian_zhiweixuanze_click");
    auto& table = *jobCanInviteView->listView;
    doneReloadingTableViewData(table);
    if (row == 0) {
        if (!refreshHeaderView) createRefreshTableHeader(table);
        const Talents all = tmpCanInviteArray;
        setJobCanInviteArray(all);
        return;
    }
    // Pull-to-refresh is offered for the unfiltered list only. The table's reloading state was
    // ended above, while the header still existed.
    if (refreshHeaderView) {
        refreshHeaderView->removeFromSuperview();
        refreshHeaderView->delegate.reset();
        refreshHeaderView.reset();
    }
    if (row < 1 || static_cast<size_t>(row - 1) >= menuData.size()) return;
    const std::string& name = menuData[static_cast<size_t>(row - 1)];
    Talents chosen;
    for (const auto& talent : tmpCanInviteArray)
        if (talent->cname && *talent->cname == name) chosen.push_back(talent);
    setJobCanInviteArray(chosen);
}

void JobCanInviteViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    requestDataForReloadPage();
}

void JobCanInviteViewController::otherHandleForReloadPage() { requestDataForReloadPage(); }

// Shared by pull-to-refresh, the empty view's tap and the refresh alert. The reply holds the page
// weakly, so an answer that comes after the page has gone does nothing.
void JobCanInviteViewController::requestDataForReloadPage() {
    auto manage = jobInviteTalentManage.lock();
    if (!manage) return;
    const fd::Value parameters{{"v", "1"}, {"invitetype", "false"}};
    std::weak_ptr<JobCanInviteViewController> weak = self();
    manage->reqJobInviteListWithParamReqBack(parameters, [weak](const Talents& talents, const std::string&, bool success) {
        auto page = weak.lock();
        if (!page) return;
        IMUIUtility::hideLoading();
        page->doneReloadingTableViewData(*page->jobCanInviteView->listView);
        // The full list is emptied first. In the other order setJobCanInviteArray would find the
        // old talents there and show them again.
        page->setTmpCanInviteArray({});
        page->setJobCanInviteArray({});
        std::weak_ptr<JobCanInviteView> view = page->jobCanInviteView;
        // The radar stays for another half second after the answer. The call is tied to the page's
        // address so that the destructor can cancel it, and the view is held weakly as well.
        fd::performAfterDelay(page.get(), 0.5, [view] {
            if (auto alive = view.lock()) alive->resetRadarView();
        });
        if (success && !talents.empty()) {
            // Again the full list goes first: it fills the menu, and the second call then shows
            // the rows and counts their marks.
            page->setTmpCanInviteArray(talents);
            page->setJobCanInviteArray(talents);
        } else {
            page->setJobCanInviteArray({});
        }
        page->updateFootView();
    });
}

// Finds the talent behind a row's button: tag minus base is the index in the shown rows. A tag
// outside the list gives null, which the callers must check, for example when the rows have
// changed since the cell was filled.
std::shared_ptr<JobResumeModel> JobCanInviteViewController::cellItemDataBaseNumber(const ui::View& control,
                                                                                   int base) const {
    const int index = control.tag() - base;
    if (index < 0 || static_cast<size_t>(index) >= jobCanInviteArray.size()) return nullptr;
    return jobCanInviteArray[static_cast<size_t>(index)];
}

int JobCanInviteViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(jobCanInviteArray.size());
}

std::shared_ptr<ui::TableViewCell> JobCanInviteViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    // With the row number in the identifier, a cell is reused only for the same row number. It can
    // still hold another talent than before, so initData runs every time.
    const std::string identifier = "JobInviteTalentCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobInviteTalentCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = JobInviteTalentCell::initWithReuseIdentifier(identifier);
    cell->initData(jobCanInviteArray[static_cast<size_t>(path.row)]);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    cell->checkButton->setTag(path.row + kButtonTagBase);
    // A reused cell still has the handler from its last use. Without removing it first, one tap
    // would run the handler twice and could set a mark and take it off again.
    cell->checkButton->removeTarget(this);
    cell->checkButton->addTarget(
        this,
        [weak](ui::Control& sender) {
            if (auto page = std::static_pointer_cast<JobCanInviteViewController>(weak.lock()))
                page->checkButtonClick(static_cast<ui::Button&>(sender));
        },
        ui::TouchUpInside);
    cell->statusButton->setTag(path.row + kButtonTagBase);
    cell->statusButton->removeTarget(this);
    cell->statusButton->addTarget(
        this,
        [weak](ui::Control& sender) {
            if (auto page = std::static_pointer_cast<JobCanInviteViewController>(weak.lock()))
                page->jobCellInviteButtonClickHandler(static_cast<ui::Button&>(sender));
        },
        ui::TouchUpInside);
    return cell;
}

void JobCanInviteViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // A guest gets no further than this, so neither the event nor the resume follows.
    if (JobLoginGate::needLogin(true)) return;
    if (static_cast<size_t>(path.row) >= jobCanInviteArray.size()) return;
    auto row = jobCanInviteArray[static_cast<size_t>(path.row)];
    // An absent resume id and the id 0 are treated alike and reported under the second event name.
    report(row->resumeid && *row->resumeid != 0 ? "tjob_newqrc_zaixian_kapian_click"
                                                : "tjob_newqrc_zaixian_fangkekapian_click");
    if (auto manage = jobInviteTalentManage.lock()) manage->resumeItemClick(row);
}

// Grabs the marked rows among those shown; marks on talents hidden by the position filter are not
// sent. The loading view is already up when the manager is looked up, so the early return has to
// take it down.
void JobCanInviteViewController::submitClickHandler() {
    report("tjob_newqrc_zaixian_quanqiang_click");
    IMUIUtility::showLoading("");
    Talents submitted;
    for (const auto& row : jobCanInviteArray)
        if (row->isSelected) submitted.push_back(row);
    auto manage = jobInviteTalentManage.lock();
    if (!manage) {
        IMUIUtility::hideLoading();
        return;
    }
    std::weak_ptr<JobCanInviteViewController> weak = self();
    // The list of submitted talents travels with the reply, so exactly these are removed later,
    // even if marks or rows have changed in the meantime.
    manage->reqInviteTalentWithDataReqBack(submitted, [weak, submitted](const fd::Value& reply, bool success) {
        if (auto page = weak.lock()) page->handleInviteReply(reply, success, submitted, nullptr);
    });
}

// Grabs one talent from its row, whether marked or not. The quota is checked before the loading
// view appears, so an exhausted quota costs no request.
void JobCanInviteViewController::jobCellInviteButtonClickHandler(ui::Button& statusButton) {
    report("tjob_newqrc_zaixian_danqiang_click");
    auto row = cellItemDataBaseNumber(statusButton, kButtonTagBase);
    if (!row) return;
    if (IMMemMgr::sharedInstance().jobGrabLeft <= 0) {
        showQuotaAlert();
        return;
    }
    auto manage = jobInviteTalentManage.lock();
    if (!manage) return;
    IMUIUtility::showLoading("");
    const Talents submitted{row};
    std::weak_ptr<JobCanInviteViewController> weak = self();
    // Held strongly until the reply is handled, because its tag then gives the row from which the
    // logo starts and aBlock receives the button.
    auto button = std::static_pointer_cast<ui::Button>(statusButton.shared_from_this());
    manage->reqInviteTalentWithDataReqBack(submitted, [weak, submitted, button](const fd::Value& reply, bool success) {
        if (auto page = weak.lock()) page->handleInviteReply(reply, success, submitted, button);
    });
}

// Common end of both kinds of grab; a null button means the marked rows were sent together. The
// loading view goes first, so that no outcome leaves it standing. A failed reply is shown as text,
// a good one is sorted by its result code.
void JobCanInviteViewController::handleInviteReply(const fd::Value& reply, bool success, const Talents& submitted,
                                                   const std::shared_ptr<ui::Button>& single) {
    IMUIUtility::hideLoading();
    if (reply.is_null() || !success || !reply.is_object()) {
        IMUIUtility::showFailedHintCompletionBlock(ValueReading::description(reply), nullptr);
        return;
    }
    // A reply without a code counts as -1 and so ends in the default branch, which shows resultmsg
    // or, without one, an empty hint.
    const int64_t code = reply.contains("resultcode") ? ValueReading::longLongValue(reply["resultcode"]) : -1;
    switch (code) {
    case 0:
        grabSucceeded(reply.contains("result") ? reply["result"] : fd::Value(), submitted, single);
        break;
    case 1:
    case 3:
    case 5:
        showPublishAlert();
        break;
    case 2:
        showRefreshAlert();
        break;
    case 4:
        IMUIUtility::showOkAlertViewTitleMesageCallback("我知道了", "你是Zvell客户，无需抢人，系统已帮你邀请过他们了。", "",
                                                        nullptr);
        break;
    default:
        IMUIUtility::showFailedHintCompletionBlock(
            reply.contains("resultmsg") ? ValueReading::description(reply["resultmsg"]) : std::string(), nullptr);
        break;
    }
}

// Takes over the new quota, then drops the submitted talents from both lists even when nobody was
// grabbed, since they were taken by others. Usable text in touids is what counts as a grab.
// Several talents lead to the grabbed screen, a single one to the flying logo.
void JobCanInviteViewController::grabSucceeded(const fd::Value& result, const Talents& submitted,
                                               const std::shared_ptr<ui::Button>& single) {
    auto& mem = IMMemMgr::sharedInstance();
    const bool dictionary = result.is_object();
    if (dictionary && result.contains("totalnum")) {
        mem.jobGrabTotal = ValueReading::longLongValue(result["totalnum"]);
        if (single) fd::NotificationCenter::defaultCenter().post(kRefreshAlertText, nullptr);
    }
    if (dictionary && result.contains("leftnum")) mem.jobGrabLeft = ValueReading::longLongValue(result["leftnum"]);
    // The row's place before it leaves the table, for the flight.
    std::optional<ui::Rect> rowRect;
    if (single) {
        const int index = single->tag() - kButtonTagBase;
        if (index >= 0 && static_cast<size_t>(index) < jobCanInviteArray.size())
            rowRect = jobCanInviteView->listView->rectForRowAtIndexPath({0, index});
    }
    const Talents remaining = without(jobCanInviteArray, submitted);
    // The full list must be cut before setJobCanInviteArray runs. If the shown rows are used up,
    // that method falls back to the full list, and the submitted talents would reappear.
    tmpCanInviteArray = without(tmpCanInviteArray, submitted);
    const bool grabbed = dictionary && result.contains("touids") && usableIds(result["touids"], single != nullptr);
    if (!single) {
        setJobCanInviteArray(remaining);
        if (!grabbed) {
            report("tjob_newqrc_zaixian_quanqiang_fail");
            IMUIUtility::showFailedHintCompletionBlock("求职者已被其他招聘方抢到，下次请早点下手噢～", nullptr);
            return;
        }
        fd::NotificationCenter::defaultCenter().post(kInviteSuccess, nullptr);
        auto grabbedScreen = JobAlreadyInviteViewController::initWithData(submitted);
        grabbedScreen->setFromType(kFromNearby);
        grabbedScreen->hidesBottomBarWhenPushed = true;
        if (auto host = currentViewController.lock())
            if (auto* navigation = host->navigationController()) navigation->pushViewController(grabbedScreen, true);
        return;
    }
    if (!grabbed) {
        report("tjob_newqrc_zaixian_danqiang_fail");
        IMUIUtility::showFailedHintCompletionBlock("下手晚了，他已经被抢了", nullptr);
        setJobCanInviteArray(remaining);
        return;
    }
    fd::NotificationCenter::defaultCenter().post(kInviteSuccess, nullptr);
    if (aBlock) aBlock(*single);
    // Comes before the rows are replaced, because flyFrom reads the table's current scroll offset,
    // and the new rows reload the table and may change its frame.
    if (rowRect) flyFrom(*rowRect);
    setJobCanInviteArray(remaining);
}

void JobCanInviteViewController::flyFrom(const ui::Rect& row) {
    auto logo = jobCanInviteView->parabolaView;
    auto manage = jobInviteTalentManage.lock();
    // Both checks must come before touches are switched off. The manager's animation is what
    // enables the window again, so without it the window would stay blocked.
    if (!logo || !manage) return;
    // The row's place is given in table content, so the scroll offset is taken off: a row at 200
    // with the table scrolled by 50 starts the logo at 200 + 148 - 50 = 298.
    const double y = row.y() + 148 - jobCanInviteView->listView->contentOffset().y;
    logo->setFrame(ui::Rect(0, y, logo->frame().width(), logo->frame().height()));
    if (auto* window = logo->superview()) window->setUserInteractionEnabled(false);
    manage->parabolaAnimationWithView(logo);
}

// Index 1 means publishing was chosen; any other index is reported as declined and ends there. The
// alert may outlast the page, so page and host are looked up only when the answer comes, and
// publishing starts only if both still exist.
void JobCanInviteViewController::showPublishAlert() {
    report("tjob_fjqzz_ydfbtc_show", typeZero());
    std::weak_ptr<JobCanInviteViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "立即发布", "再看看", "您要发布招聘信息之后才能使用该功能哦!", "", [weak](int index, std::optional<std::string>) {
            if (index != 1) {
                report("tjob_fjqzz_ydfbtczkkan_click", typeZero());
                return;
            }
            auto& publish = JobPublishMgr::sharePublishManager();
            publish.setFromType(kFromNearby);
            if (auto page = weak.lock())
                if (auto host = page->currentViewController.lock()) publish.loadPublishLimitedData(host);
            report("tjob_fjqzz_ydfbtcljfban_click", typeZero());
        });
}

// Works like the publish alert, but index 1 loads the list again. The loading view put up here is
// taken down by the reply in requestDataForReloadPage.
void JobCanInviteViewController::showRefreshAlert() {
    report("tjob_fjqzz_ydsxtc_show", typeZero());
    std::weak_ptr<JobCanInviteViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "立即刷新", "再看看", "检测到您已发布招聘信息，刷新获取适合您的求职者！", "",
        [weak](int index, std::optional<std::string>) {
            if (index != 1) {
                report("tjob_fjqzz_ydsxtczkkan_click", typeZero());
                return;
            }
            IMUIUtility::showLoading("加载中...");
            if (auto page = weak.lock()) page->requestDataForReloadPage();
            report("tjob_fjqzz_ydsxtcljsxan_click", typeZero());
        });
}

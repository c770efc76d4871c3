/*
 * Counts a list of records up on a timer, then tells the delegate and pops itself. The timer
 * starts when the page is about to appear and stops when it is about to disappear, while the count
 * is kept between the two. After the last record the flow runs from pushAnimationStart through
 * completeInvite and backAction to popNavigation, the later steps as delayed calls. The back
 * button enters the same path at backAction. Timer and delayed calls hold the screen weakly, so
 * none of them keeps it alive.
 */
#include "invitations/result/JobInvitiedResultViewController.h"

#include "base/screen/IMAttributeString.h"
#include "base/screen/TableViewAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/Timer.h"
#include "invitations/result/JobInvitiedResultView.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "resumes/radar/JobPreferRootAnimationView.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {
// Puts the count in place of the first "%ld", or of the first "%d" when there is none; a text with
// neither is shown as it is.
std::string resultAlertText(int count) {
    std::string format = fd::Bundle::main().localizedString("job_prefer_alreadyGrab_alert");
    for (const char* mark : {"%ld", "%d"}) {
        const auto at = format.find(mark);
        if (at != std::string::npos) return format.replace(at, std::string(mark).size(), std::to_string(count));
    }
    return format;
}
}  // namespace

std::shared_ptr<JobInvitiedResultViewController> JobInvitiedResultViewController::initWithData(
    const std::vector<std::shared_ptr<JobResumeModel>>& list) {
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with new. Null records are dropped here, so the row count and the count-up agree and cells
    // get real records.
    std::shared_ptr<JobInvitiedResultViewController> screen(new JobInvitiedResultViewController());
    for (const auto& talent : list)
        if (talent) screen->listData_.push_back(talent);
    return screen;
}

JobInvitiedResultViewController::~JobInvitiedResultViewController() {
    // Stops the repeating timer and drops the calls queued under this object's address before that
    // address becomes invalid.
    if (animationTimer) animationTimer->invalidate();
    fd::cancelPreviousPerformRequests(this);
}

void JobInvitiedResultViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    IMUIUtility::hideLoading();
    const ui::Rect screen = ui::Screen::main().bounds();
    invitedResultView = JobInvitiedResultView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 44 - 20));
    view()->addSubview(invitedResultView);
    auto& table = *invitedResultView->listView;
    auto self = std::static_pointer_cast<JobInvitiedResultViewController>(shared_from_this());
    table.dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    table.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table.separatorStyle = ui::TableViewSeparatorStyle::None;
    table.setTableFooterView(ui::make<ui::View>());
    // The count-up's end is fixed here from the same list that gives the table its rows.
    maxCount = int(listData_.size());
    animationCount = 0;
    // A throwaway cell tells the row height. It has to be read before reloadData, since
    // heightForRowAtIndexPath returns this field.
    cellHeight = float(JobInviteTalentCell::initWithReuseIdentifier(kCellIdentifier)->cellHeight);
    table.reloadData();
}

void JobInvitiedResultViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    startAnimation();
}

void JobInvitiedResultViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    stopAnimation();
}

void JobInvitiedResultViewController::startAnimation() {
    // A running timer is kept, so a second call does not make the count go twice as fast.
    if (!animationTimer) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        animationTimer = fd::Timer::scheduled(kTick, true, [weak](fd::Timer&) {
            if (auto self = std::static_pointer_cast<JobInvitiedResultViewController>(weak.lock()))
                self->pushAnimationStart();
        });
    }
    if (!invitedResultView) return;
    invitedResultView->rootAnimation->startProgressAnimating();
    TableViewAdditions::reloadDataAnimateWithWave(*invitedResultView->listView, 1);
}

void JobInvitiedResultViewController::stopAnimation() {
    if (animationTimer) animationTimer->invalidate();
    // The pointer must be emptied too: startAnimation creates a timer just when there is none, and
    // an invalidated one does not fire again.
    animationTimer.reset();
    if (invitedResultView) invitedResultView->rootAnimation->stopProgressAnimating();
}

void JobInvitiedResultViewController::pushAnimationStart() {
    // With 3 records the ticks at 0.4, 0.8 and 1.2 seconds show 1, 2 and 3. The tick at 1.6 finds
    // the count full and stops the timer, completeInvite follows at about 2.0 and the pop at about
    // 2.1. With an empty list the first tick already goes to the end.
    if (animationCount < maxCount) {
        ++animationCount;
        invitedResultView->rtLabel->setAttributedText(
            IMAttributeString::imAttributeStringWithString(resultAlertText(animationCount)));
        return;
    }
    if (animationTimer) animationTimer->invalidate();
    animationTimer.reset();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The name is the key by which backAction cancels this call, so both strings must stay the
    // same.
    fd::performAfterDelay(this, "completeInvite", kTick, [weak] {
        if (auto self = std::static_pointer_cast<JobInvitiedResultViewController>(weak.lock())) self->completeInvite();
    });
}

void JobInvitiedResultViewController::completeInvite() {
    // At the natural end the delegate hears completeInvite first and completeInviteToRefresh
    // second; when the user goes back earlier, just the second. An expired delegate is skipped.
    if (auto d = delegate.lock()) d->completeInvite();
    backAction();
}

void JobInvitiedResultViewController::backAction() {
    // Going back once: a pending end of the count-up does not tell the delegate again.
    fd::cancelPreviousPerformRequests(this, "completeInvite");
    if (auto d = delegate.lock()) d->completeInviteToRefresh();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Waits 0.1 seconds, so the delegate has been told before the screen leaves the stack.
    fd::performAfterDelay(this, "popNavigation", kPopDelay, [weak] {
        if (auto self = std::static_pointer_cast<JobInvitiedResultViewController>(weak.lock())) self->popNavigation();
    });
}

void JobInvitiedResultViewController::popNavigation() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

std::shared_ptr<ui::TableViewCell> JobInvitiedResultViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath path) {
    // The row number is part of the identifier, so a dequeued cell returns to its own row: row 4
    // uses "JobInviteTalentCell4".
    const std::string identifier = std::string(kCellIdentifier) + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobInviteTalentCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = JobInviteTalentCell::initWithReuseIdentifier(identifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // The sign is tested first because a negative row cast to size_t would become a huge number.
    if (path.row >= 0 && size_t(path.row) < listData_.size()) cell->initSuccessResultData(listData_[size_t(path.row)]);
    return cell;
}

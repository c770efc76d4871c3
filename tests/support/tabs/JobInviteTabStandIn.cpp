/*
 * Hosts two child screens under a segmented head and swaps their views by hand. The head reports a
 * choice through its delegate call, which leads to showSegment(): it takes the other child's view
 * out, puts the chosen one in and sends both their appearance transitions while this screen is on
 * show. Children are made on demand by segmentScreen() and pictureChat(), and stay in members once
 * made. A segment chosen before the view loads waits in pending_.
 */
#include "tests/support/tabs/JobInviteTabStandIn.h"

#include "hub/assistant/JobAssistantListViewController.h"
#include "hub/picturechat/JobSeePictureChatViewController.h"
#include "resumes/search/home/JobMainSearchMiddleView.h"
#include "resumes/search/home/JobMainSearchViewController.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "hub/support/JobInviteTabBadge.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

JobInviteTabStandIn::~JobInviteTabStandIn() = default;

void JobInviteTabStandIn::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("人才");
    const double width = view()->bounds().width();
    jobInviteTalenHeadView =
        JobSegmentCustomView::initWithSegmentArrayFrame({"批量抢", "看图聊", "搜简历"}, ui::Rect(0, 0, width, kHeadHeight));
    jobInviteTalenHeadView->setBackgroundColor(ColorAdditions::imWhiteColor());
    jobInviteTalenHeadView->setIsShowLine(true);
    view()->addSubview(jobInviteTalenHeadView);
    contentView = ui::make<ui::View>(
        ui::Rect(0, kHeadHeight, width, std::max(0.0, view()->bounds().height() - kHeadHeight)));
    view()->addSubview(contentView);

    // The handlers hold the screen weakly, so observing does not keep it alive, and a notification
    // that comes after it is gone does nothing.
    std::weak_ptr<JobInviteTabStandIn> weak =
        std::static_pointer_cast<JobInviteTabStandIn>(shared_from_this());
    // A notification without a text object is recorded as "", so the list still has one entry for
    // each that came.
    inviteObserver_ = fd::NotificationCenter::defaultCenter().observe(
        kInviteSuccess, nullptr, [weak](const fd::Notification& note) {
            if (auto self = weak.lock())
                self->inviteSuccessObjects.push_back(note.userInfo.is_string() ? note.userInfo.get<std::string>() : "");
        });
    // The guest state is read once, as the view loads; a change after that neither adds nor drops
    // this observer.
    if (IMMemMgr::sharedInstance().bFreeLogin)
        locationObserver_ = fd::NotificationCenter::defaultCenter().observe(
            kLocationNotification, nullptr, [weak](const fd::Notification&) {
                if (auto self = weak.lock()) self->refreshPictureChat();
            });
    // Selects the first segment, or the one chosen before the view loaded.
    jobInviteTalenHeadView->setDelegate(weak);
    // Needs the delegate and contentView in place, since showing a segment adds a view there. The
    // exchange puts back -1, "none waiting", so the choice is used once.
    if (pending_ >= 0) jobInviteTalenHeadView->setSelectIndex(std::exchange(pending_, -1));
}

void JobInviteTabStandIn::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    refreshHeadView();
    // The field exists only once the search home and its middle view do. With no stored keyword it
    // is cleared.
    if (mainSearchViewController && mainSearchViewController->middleView)
        mainSearchViewController->middleView->searchTf->setText(IMMemMgr::sharedInstance().searchKeyword.value_or(""));
    saveShowTime();
    // This also holds on the resume segment: the picture chat is then made and loaded, or
    // reloaded, without being shown.
    if (selected_ != 0 && IMMemMgr::sharedInstance().jobGrabPictureUnRead >= 1) refreshPictureChat();
}

std::shared_ptr<JobSeePictureChatViewController> JobInviteTabStandIn::pictureChat() {
    if (!jobSeePictureChatViewController) {
        jobSeePictureChatViewController = JobSeePictureChatViewController::create();
        auto self = std::static_pointer_cast<JobInviteTabStandIn>(shared_from_this());
        jobSeePictureChatViewController->jobInviteTalentViewController = self;
        // The chat keeps this closure and this screen keeps the chat, so a strong pointer here
        // would hold both alive for good.
        std::weak_ptr<JobInviteTabStandIn> weak = self;
        jobSeePictureChatViewController->refreshInviteHeadView = [weak] {
            if (auto screen = weak.lock()) screen->refreshHeadView();
        };
    }
    return jobSeePictureChatViewController;
}

void JobInviteTabStandIn::refreshHeadView() { JobInviteTabBadge::refresh(); }

void JobInviteTabStandIn::refreshPictureChat() {
    auto chat = pictureChat();
    // Its first view load loads the deck.
    if (!chat->isViewLoaded())
        chat->view();
    else
        chat->refreshDatas();
}

// The index is recorded even when it has to wait. Of two choices made before the view loads, both
// are recorded but only the later one is selected.
void JobInviteTabStandIn::chooseSegment(int index) {
    chosenSegments.push_back(index);
    if (!jobInviteTalenHeadView) {
        pending_ = index;
        return;
    }
    jobInviteTalenHeadView->setSelectIndex(index);
}

void JobInviteTabStandIn::jobSegmentSelectIndexTitle(int index, const std::string&) { showSegment(index); }

// With `make` false this only looks, so showSegment() can ask about the other segment without
// building its screen. The pointer returned stays owned by the member.
ui::ViewController* JobInviteTabStandIn::segmentScreen(int index, bool make) {
    if (index == kPictureChatSegment) return make ? pictureChat().get() : jobSeePictureChatViewController.get();
    if (index != kResumeSearchSegment) return nullptr;
    if (!mainSearchViewController && make) {
        mainSearchViewController = std::make_shared<JobMainSearchViewController>();
        mainSearchViewController->setCurrentViewController(
            std::static_pointer_cast<IMBaseViewController>(shared_from_this()));
    }
    return mainSearchViewController.get();
}

bool JobInviteTabStandIn::shown(ui::ViewController* screen) const {
    // The loaded check must come first, because asking a screen for its view loads it.
    return screen && screen->isViewLoaded() && screen->view()->superview() == contentView.get();
}

// Lists a child by where its view is, not by whether it was made or added as a child: one that was
// swapped out stays a child but is left out here.
std::vector<ui::ViewController*> JobInviteTabStandIn::childrenForAppearance() const {
    std::vector<ui::ViewController*> out;
    for (ui::ViewController* screen :
         {static_cast<ui::ViewController*>(jobSeePictureChatViewController.get()),
          static_cast<ui::ViewController*>(mainSearchViewController.get())})
        if (shown(screen)) out.push_back(screen);
    return out;
}

// Going from segment 1 to 2, the chat's view leaves first, then the search home's goes in. Segment
// 0 has no screen, so the content is just emptied.
void JobInviteTabStandIn::showSegment(int index) {
    selected_ = index;
    ui::ViewController* next = segmentScreen(index, true);
    for (int other : {kPictureChatSegment, kResumeSearchSegment}) {
        ui::ViewController* screen = segmentScreen(other, false);
        if (other == index || !shown(screen)) continue;
        // Transitions are sent only while this screen is itself on show; off screen the views are
        // swapped without them.
        if (isOnScreen()) screen->beginAppearanceTransition(false);
        screen->view()->removeFromSuperview();
        if (isOnScreen()) screen->endAppearanceTransition();
    }
    if (!next) return;
    // Read before the view is added below, as that loads it and the answer would then always be
    // false.
    const bool firstLoad = !next->isViewLoaded();
    // Choosing the segment already on show skips the swap but can still reload the deck below.
    if (!shown(next)) {
        // Only the view is taken out on a swap, never the child, so a screen coming back already
        // has its parent.
        if (!next->parentViewController()) addChildViewController(next->shared_from_this());
        if (isOnScreen()) next->beginAppearanceTransition(true);
        contentView->addSubview(next->view());
        // Called directly so the new view gets the content's size before its appearance ends.
        viewDidLayoutSubviews();
        if (isOnScreen()) next->endAppearanceTransition();
    }
    // Its first view load loaded the deck already.
    if (index == kPictureChatSegment && !firstLoad && IMMemMgr::sharedInstance().jobGrabPictureUnRead >= 1)
        jobSeePictureChatViewController->refreshDatas();
}

void JobInviteTabStandIn::viewDidLayoutSubviews() {
    IMBaseViewController::viewDidLayoutSubviews();
    // Layout may come before viewDidLoad() has built the views. The head is made before
    // contentView, so this one check covers both.
    if (!contentView) return;
    const auto bounds = view()->bounds();
    jobInviteTalenHeadView->setFrame(ui::Rect(0, 0, bounds.width(), kHeadHeight));
    // A view lower than the head gives a content height of 0: at 30 high, 30 - 40 would be -10.
    contentView->setFrame(ui::Rect(0, kHeadHeight, bounds.width(), std::max(0.0, bounds.height() - kHeadHeight)));
    // A hidden child keeps its old frame until showSegment() puts it back and runs this layout
    // again.
    if (shown(jobSeePictureChatViewController.get())) jobSeePictureChatViewController->view()->setFrame(contentView->bounds());
    if (shown(mainSearchViewController.get())) {
        mainSearchViewController->view()->setFrame(contentView->bounds());
        mainSearchViewController->refreshViewFrame();
    }
}

void JobInviteTabStandIn::takeSegmentChoices() {
    JobAssistantListViewController::chooseSegment() = [](ui::ViewController& root, int segment) {
        // A root of another type is left alone.
        if (auto* invite = dynamic_cast<JobInviteTabStandIn*>(&root)) invite->chooseSegment(segment);
    };
}

// Does nothing when there are fewer than two tabs, the second is not a navigation stack or that
// stack is empty. It takes the first screen of the stack, so the choice arrives even with others
// pushed over it; it neither switches tabs nor pops.
void JobInviteTabStandIn::chooseSegmentOfInviteTab(ui::TabBarController* tabs, int index) {
    constexpr size_t kInviteTab = 1;
    if (!tabs || tabs->viewControllers().size() <= kInviteTab) return;
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs->viewControllers()[kInviteTab].get());
    if (!stack || stack->viewControllers().empty()) return;
    if (auto* invite = dynamic_cast<JobInviteTabStandIn*>(stack->viewControllers().front().get()))
        invite->chooseSegment(index);
}

// A stored count of 3 becomes 4 if its day is today; a count from another day, or text without a
// comma, starts again at 1. The day comes from the app's clock, so a test that moves that clock
// can move the day. Without a database nothing is kept.
void JobInviteTabStandIn::saveShowTime() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->keyValueProxy) return;
    const std::string today = DateAdditions::dateFormatString(fd::clock().now(), "YYYYMMdd");
    int64_t count = 1;
    if (auto stored = db->keyValueProxy->stringForKey(std::string(kShowTimeKey))) {
        const auto comma = stored->find(',');
        if (comma != std::string::npos && stored->substr(0, comma) == today)
            count = ValueReading::textLongLongValue(stored->substr(comma + 1)) + 1;
    }
    db->keyValueProxy->setValueForKey(today + "," + std::to_string(count), std::string(kShowTimeKey));
}

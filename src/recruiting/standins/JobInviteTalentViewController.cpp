/*
 * Runs the talent tab: a segment bar on top and a content area that holds the resume search home
 * while its segment is chosen. A choice goes from chooseSegment to the bar, and the bar's delegate
 * call leads to showSegment, which adds or removes the home's view. The home is made on first need
 * and then kept, so its state outlives a change of segment. This screen passes appearance calls to
 * the home itself, and only while the home is shown.
 */
#include "recruiting/standins/JobInviteTalentViewController.h"

#include "recruiting/assistant/JobAssistantListViewController.h"
#include "recruiting/search/home/JobMainSearchMiddleView.h"
#include "recruiting/search/home/JobMainSearchViewController.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

JobInviteTalentViewController::~JobInviteTalentViewController() = default;

void JobInviteTalentViewController::viewDidLoad() {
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

    std::weak_ptr<JobInviteTalentViewController> weak =
        std::static_pointer_cast<JobInviteTalentViewController>(shared_from_this());
    inviteObserver_ = fd::NotificationCenter::defaultCenter().observe(
        kInviteSuccess, nullptr, [weak](const fd::Notification& note) {
            // Each success adds one entry, an empty one when the notification carries no text, so
            // the number of entries equals the number of notifications received.
            if (auto self = weak.lock())
                self->inviteSuccessObjects.push_back(note.userInfo.is_string() ? note.userInfo.get<std::string>() : "");
        });
    // Selects the first segment, or the one chosen before the view loaded.
    jobInviteTalenHeadView->setDelegate(weak);
    // Must come after the content area is made, since a selection can lead straight to
    // showSegment, which adds views to it. The exchange resets the waiting choice to -1 so that it
    // is applied once.
    if (pending_ >= 0) jobInviteTalenHeadView->setSelectIndex(std::exchange(pending_, -1));
}

void JobInviteTalentViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    saveShowTime();
    // The keyword may have changed elsewhere while this screen was away, so the field is filled
    // again from the shared value, or emptied when there is none.
    if (mainSearchViewController && mainSearchViewController->middleView)
        mainSearchViewController->middleView->searchTf->setText(IMMemMgr::sharedInstance().searchKeyword.value_or(""));
}

// Before the view has loaded there is no bar to select on, so the index waits in pending_ for
// viewDidLoad; with several early calls the last one wins. chosenSegments records each call, early
// or not.
void JobInviteTalentViewController::chooseSegment(int index) {
    chosenSegments.push_back(index);
    if (!jobInviteTalenHeadView) {
        pending_ = index;
        return;
    }
    jobInviteTalenHeadView->setSelectIndex(index);
}

void JobInviteTalentViewController::jobSegmentSelectIndexTitle(int index, const std::string&) { showSegment(index); }

// The home counts as shown only while its view sits in the content area, as the object itself
// stays alive after removal. isViewLoaded is asked before view(), so the check doesn't cause the
// view to load.
bool JobInviteTalentViewController::homeShown() const {
    return mainSearchViewController && mainSearchViewController->isViewLoaded() &&
           mainSearchViewController->view()->superview() == contentView.get();
}

// Leaves a hidden home out, so it gets no appearance calls when this tab comes and goes.
std::vector<ui::ViewController*> JobInviteTalentViewController::childrenForAppearance() const {
    if (!homeShown()) return {};
    return {mainSearchViewController.get()};
}

// Compares the state before the change with the wanted one, so choosing the same segment again, or
// moving between two segments without the home, touches no views.
void JobInviteTalentViewController::showSegment(int index) {
    const bool wasShown = homeShown();
    selected_ = index;
    if (index != kResumeSearchSegment) {
        if (!wasShown) return;
        // The begin and end calls enclose the change of views so that the home sees a proper
        // disappearance. Off screen they are skipped, as nothing is visibly changing.
        if (isOnScreen()) mainSearchViewController->beginAppearanceTransition(false);
        mainSearchViewController->view()->removeFromSuperview();
        if (isOnScreen()) mainSearchViewController->endAppearanceTransition();
        return;
    }
    if (wasShown) return;
    if (!mainSearchViewController) {
        mainSearchViewController = std::make_shared<JobMainSearchViewController>();
        // The home gets this screen as its current view controller and becomes its child once,
        // here; later changes of segment move only its view.
        mainSearchViewController->setCurrentViewController(
            std::static_pointer_cast<IMBaseViewController>(shared_from_this()));
        addChildViewController(mainSearchViewController);
    }
    if (isOnScreen()) mainSearchViewController->beginAppearanceTransition(true);
    contentView->addSubview(mainSearchViewController->view());
    // Run by hand after adding, so the home's view gets its frame before its appearance ends,
    // without waiting for the next layout pass.
    viewDidLayoutSubviews();
    if (isOnScreen()) mainSearchViewController->endAppearanceTransition();
}

void JobInviteTalentViewController::viewDidLayoutSubviews() {
    IMBaseViewController::viewDidLayoutSubviews();
    // A layout pass can come before viewDidLoad has built the parts. The content area is made
    // after the bar, so its presence means both exist.
    if (!contentView) return;
    const auto bounds = view()->bounds();
    jobInviteTalenHeadView->setFrame(ui::Rect(0, 0, bounds.width(), kHeadHeight));
    contentView->setFrame(ui::Rect(0, kHeadHeight, bounds.width(), std::max(0.0, bounds.height() - kHeadHeight)));
    if (homeShown()) {
        mainSearchViewController->view()->setFrame(contentView->bounds());
        mainSearchViewController->refreshViewFrame();
    }
}

// Installs the handler through which the assistant list chooses a segment, replacing one set
// before. It must be called before that list needs it; a root screen of another class is ignored.
void JobInviteTalentViewController::takeSegmentChoices() {
    JobAssistantListViewController::chooseSegment() = [](ui::ViewController& root, int segment) {
        if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(&root)) invite->chooseSegment(segment);
    };
}

// Finds this screen as the root of the navigation stack in the second tab and passes the index on.
// It does not switch to that tab, and it does nothing when the tab, the stack or the expected root
// screen is absent.
void JobInviteTalentViewController::chooseSegmentOfInviteTab(ui::TabBarController* tabs, int index) {
    constexpr size_t kInviteTab = 1;
    if (!tabs || tabs->viewControllers().size() <= kInviteTab) return;
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs->viewControllers()[kInviteTab].get());
    if (!stack || stack->viewControllers().empty()) return;
    if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(stack->viewControllers().front().get()))
        invite->chooseSegment(index);
}

// Counts how often the screen appears per day, in one stored text of the form "yyyyMMdd,count". A
// stored count of 4 for today becomes 5; another day's value, or one without a comma, starts again
// at 1. Without an open database the appearance goes uncounted.
void JobInviteTalentViewController::saveShowTime() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->keyValueProxy) return;
    const std::string today = DateAdditions::dateFormatString(fd::clock().now(), "yyyyMMdd");
    int64_t count = 1;
    if (auto stored = db->keyValueProxy->stringForKey(std::string(kShowTimeKey))) {
        const auto comma = stored->find(',');
        if (comma != std::string::npos && stored->substr(0, comma) == today)
            count = ValueReading::textLongLongValue(stored->substr(comma + 1)) + 1;
    }
    db->keyValueProxy->setValueForKey(today + "," + std::to_string(count), std::string(kShowTimeKey));
}

/*
 * Runs a screen with three pages behind a segment control: the nearby list, made at load, and the
 * picture chat and resume search, made on first use. A choice in the head view arrives in
 * segmentChosen, which updates chooseTag and the right button and lets bringToFront swap pages
 * with matching appearance calls. reqInviteList is the single path that fetches the nearby list,
 * clears its unread count and hides the radar. Small per-user facts, such as the last nearby day
 * and the showing count, live in the key-value store, and those two are written after the first
 * frame.
 */
#include "invitations/tab/JobInviteTalentViewController.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "invitations/nearby/JobCanInviteViewController.h"
#include "invitations/tab/JobInviteTalenHeadView.h"
#include "hub/assistant/JobAssistantListViewController.h"
#include "hub/picturechat/JobAlreadyChatListViewController.h"
#include "hub/picturechat/JobSeePictureChatViewController.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "resumes/search/home/JobMainSearchMiddleView.h"
#include "resumes/search/home/JobMainSearchViewController.h"
#include "hub/support/JobLoginGate.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/FirstFrame.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string today() { return DateAdditions::dateFormatString(fd::clock().now(), "YYYYMMdd"); }

// Gives null when the private database cannot be had, so callers test the result before using it.
std::shared_ptr<IMDBKeyValueProxy> keyValues() {
    auto db = IMPrivateDatabaseManageObject::create();
    return db ? db->keyValueProxy : nullptr;
}

// The day nearby people were last shown. A user whose file is not made yet has none, and the
// file is not made only to ask (the first write after the desk shows makes it).
std::optional<std::string> storedNearbyTime() {
    if (!IMDataBaseManageObject::currentUserFileExists()) return std::nullopt;
    auto store = keyValues();
    return store ? store->stringForKey(std::string(JobInviteTalentViewController::kNearbyTimeKey)) : std::nullopt;
}

// One showing on DAY added to the stored count ("DAY,COUNT"), which a new day starts again.
void storeShowing(const std::string& day) {
    auto store = keyValues();
    if (!store) return;
    // With "DAY,3" stored, another showing on the same day writes "DAY,4", while a different day
    // starts again at 1. An entry that holds the day without a comma counts as 0 and becomes 1.
    int64_t count = 1;
    if (auto stored = store->stringForKey(std::string(JobInviteTalentViewController::kShowTimeKey))) {
        const auto comma = stored->find(',');
        if (stored->substr(0, comma) == day)
            count = (comma == std::string::npos ? 0 : ValueReading::textLongLongValue(stored->substr(comma + 1))) + 1;
    }
    store->setValueForKey(day + "," + std::to_string(count), std::string(JobInviteTalentViewController::kShowTimeKey));
}

// The tab's writes wait until the desk is on screen: a fresh user's file, made with all its
// tables at the first write, would otherwise hold back the desk's first frame.
void afterTheDeskShows(std::function<void()> write) { ui::FirstFrame::shared().after(std::move(write)); }
}  // namespace

JobInviteTalentViewController::JobInviteTalentViewController() = default;

JobInviteTalentViewController::~JobInviteTalentViewController() { FD_LOG("dealloc JobInviteTalentViewController"); }

void JobInviteTalentViewController::observe() {
    std::weak_ptr<JobInviteTalentViewController> weak =
        std::static_pointer_cast<JobInviteTalentViewController>(shared_from_this());
    inviteObserver_ = fd::NotificationCenter::defaultCenter().observe(kInviteSuccess, nullptr,
                                                                      [weak](const fd::Notification& note) {
                                                                          if (auto self = weak.lock()) self->inviteTalenSuccess(note);
                                                                      });
    // Location news matters here only to a guest, and the flag is read once, when the view is
    // loaded. A later change of the flag does not add or remove this observer.
    if (IMMemMgr::sharedInstance().bFreeLogin)
        locationObserver_ = fd::NotificationCenter::defaultCenter().observe(
            kLocationNotification, nullptr, [weak](const fd::Notification&) {
                if (auto self = weak.lock()) self->locationSuccess();
            });
}

// The order matters. The manager must exist before reqInviteList, which otherwise returns at once,
// and the nearby page must exist before its answer can be shown. The head view's block is set
// before chooseType at the end, so the opening segment goes through segmentChosen like a tap.
void JobInviteTalentViewController::loadView() {
    IMBaseViewController::loadView();
    // Subscribed as the screen is first used (the guest check is the creation's).
    observe();
    auto self = std::static_pointer_cast<JobInviteTalentViewController>(shared_from_this());
    jobInviteTalentManage = JobInviteTalentManage::init();
    jobInviteTalentManage->currentViewController = std::static_pointer_cast<IMBaseViewController>(self);
    jobInviteTalentManage->delegate = std::static_pointer_cast<JobInviteTalentManageDelegate>(self);
    chooseTag = 0;

    auto left = ui::Button::withType(ui::ButtonType::Custom);
    left->setFrame(ui::Rect(0, 0, 40, 44));
    left->setTitle("", ui::StateNormal);
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(left));
    setRightButton("已抢");

    jobCanInvitedVC = JobCanInviteViewController::initWithCurrentController(self);
    jobCanInvitedVC->setJobInviteTalentManage(jobInviteTalentManage);
    addChildViewController(jobCanInvitedVC);
    jobCanInvitedVC->view()->setFrame(view()->bounds());
    view()->addSubview(jobCanInvitedVC->view());
    std::weak_ptr<JobInviteTalentViewController> weak = self;
    // Plays the scale animation on the right button at the first grab only. The presence of the
    // stored flag is what counts, not its value, and without a store neither the animation nor the
    // write takes place.
    jobCanInvitedVC->inviteClickBlock([weak](ui::Button&) {
        auto screen = weak.lock();
        auto store = keyValues();
        if (!screen || !store || store->stringForKey(std::string(kAnimationFlagKey))) return;
        if (screen->rightBarButton) screen->jobInviteTalentManage->transformScaleWithView(screen->rightBarButton);
        store->setValueForKey("1", std::string(kAnimationFlagKey));
    });

    reqInviteList();

    jobInviteTalenHeadView = JobInviteTalenHeadView::initWithFrame(ui::Rect());
    jobInviteTalenHeadView->chooseInviteType([weak](unsigned index) {
        if (auto screen = weak.lock()) screen->segmentChosen(index);
    });
    navigationItem().setTitleView(jobInviteTalenHeadView);
    // fromType may have been set by chooseSegment before the view existed, and this is where that
    // early choice takes effect.
    jobInviteTalenHeadView->chooseType(static_cast<unsigned>(fromType));
}

void JobInviteTalentViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    JobReport::jobPUReportWithDictionary("tjob_batchrobtab_show", fd::Value());
    // The radar covers the screen unless the nearby list was already loaded today. The day is
    // stored only after a successful request, so after a failure the radar comes back the next
    // time the view is loaded.
    const auto last = storedNearbyTime();
    if (!last || *last != today()) {
        radarLoadingView = JobPreferRadarLoadingView::initWithFrame(view()->bounds());
        view()->addSubview(radarLoadingView);
        radarLoadingView->showRadarLoadingViewWithNearPeople(0);
    }
}

void JobInviteTalentViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    if (jobInviteTalenHeadView) jobInviteTalenHeadView->refreshView();
    // The search field takes its text from the shared keyword, so a keyword changed on another
    // screen shows up on return. The chain of tests is needed because the search page is made only
    // when its segment is first chosen.
    if (jobMainSearchVC && jobMainSearchVC->middleView && jobMainSearchVC->middleView->searchTf)
        jobMainSearchVC->middleView->searchTf->setText(IMMemMgr::sharedInstance().searchKeyword.value_or(""));
    saveShowTime();
    const auto& mem = IMMemMgr::sharedInstance();
    // Both other segments take this branch, so new picture talents also refresh an existing deck
    // while the search page is in front. The nearby list is fetched again only when it is the
    // front page and has unread talents.
    if (chooseTag != 0) {
        if (mem.jobGrabPictureUnRead >= 1 && jobSeePictureChatViewController) jobSeePictureChatViewController->refreshDatas();
    } else {
        if (mem.jobGrabUnRead > 0) reqInviteList();
        if (jobCanInvitedVC) jobCanInvitedVC->updateFootView();
    }
}

// Makes the page on first call and returns the same one afterwards. Its callback holds this screen
// weakly, because the page is owned here and a strong pointer would form a cycle.
std::shared_ptr<JobSeePictureChatViewController> JobInviteTalentViewController::pictureChat() {
    if (!jobSeePictureChatViewController) {
        jobSeePictureChatViewController = JobSeePictureChatViewController::create();
        auto self = std::static_pointer_cast<JobInviteTalentViewController>(shared_from_this());
        jobSeePictureChatViewController->jobInviteTalentViewController = self;
        std::weak_ptr<JobInviteTalentViewController> weak = self;
        jobSeePictureChatViewController->refreshInviteHeadView = [weak] {
            auto screen = weak.lock();
            if (screen && screen->jobInviteTalenHeadView) screen->jobInviteTalenHeadView->refreshView();
        };
    }
    return jobSeePictureChatViewController;
}

std::shared_ptr<JobMainSearchViewController> JobInviteTalentViewController::mainSearch() {
    if (!jobMainSearchVC) {
        jobMainSearchVC = std::make_shared<JobMainSearchViewController>();
        jobMainSearchVC->setCurrentViewController(std::static_pointer_cast<IMBaseViewController>(shared_from_this()));
    }
    return jobMainSearchVC;
}

// Follows chooseTag, so the answer changes as soon as the tag does. It is null when the chosen
// page has not been made or has been cleared.
ui::ViewController* JobInviteTalentViewController::frontPage() const {
    if (chooseTag == kPictureChatSegment) return jobSeePictureChatViewController.get();
    if (chooseTag == kResumeSearchSegment) return jobMainSearchVC.get();
    return jobCanInvitedVC.get();
}

// Names the front page alone, because the pages behind it stay in the view tree and would
// otherwise count as appearing too. The isViewLoaded tests come first so that asking does not load
// a view.
std::vector<ui::ViewController*> JobInviteTalentViewController::childrenForAppearance() const {
    auto* page = frontPage();
    auto* self = const_cast<JobInviteTalentViewController*>(this);
    if (page && page->isViewLoaded() && isViewLoaded() && page->view()->superview() == self->view().get()) return {page};
    return {};
}

// Swaps the pages, with the old one finishing its disappearance before the new one begins to
// appear. Appearance calls are made here only while this screen is visible and the page really
// changes, so choosing the same segment again sends none. The former page's view is covered, not
// removed.
void JobInviteTalentViewController::bringToFront(ui::ViewController& page, ui::ViewController* before) {
    const bool onScreen = isOnScreen();
    const bool change = before != &page;
    if (change && before && onScreen && before->isViewLoaded() && before->view()->superview() == view().get()) {
        before->beginAppearanceTransition(false);
        before->endAppearanceTransition();
    }
    // A page becomes a child once, before its view is placed, and later calls find the parent
    // already set.
    if (!page.parentViewController()) addChildViewController(page.shared_from_this());
    if (onScreen && change) page.beginAppearanceTransition(true);
    page.view()->setFrame(view()->bounds());
    view()->addSubview(page.view());
    if (onScreen && change) page.endAppearanceTransition();
}

void JobInviteTalentViewController::segmentChosen(unsigned index) {
    // Closes the keyboard, which the search field may have left open, before the page changes.
    if (auto* window = ui::Application::shared().keyWindow()) window->endEditing(true);
    const auto& mem = IMMemMgr::sharedInstance();
    // Taken before chooseTag changes, since afterwards frontPage would name the new page and
    // bringToFront would see no change.
    ui::ViewController* before = frontPage();
    if (index == 0) {
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_plqtab_click", fd::Value());
        chooseTag = 0;
        setRightButton("已抢");
        bringToFront(*jobCanInvitedVC, before);
        if (mem.jobGrabUnRead > 0) reqInviteList();
    } else if (index == 1) {
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_ktltab_click", fd::Value());
        auto chat = pictureChat();
        // Read before bringToFront, which loads the page's view by asking for it. Read later, it
        // would be false each time and the deck would be fetched twice on the first visit.
        const bool firstLoad = !chat->isViewLoaded();
        chooseTag = 1;
        setRightButton("已聊");
        bringToFront(*chat, before);
        // Its first view load loaded the deck already.
        if (!firstLoad && mem.jobGrabPictureUnRead >= 1) chat->refreshDatas();
    } else {
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjltab_click", fd::Value());
        auto search = mainSearch();
        chooseTag = 2;
        setRightButton("");
        bringToFront(*search, before);
        // Comes after bringToFront, so the page already has its frame and its place in this view.
        search->refreshViewFrame();
    }
}

// Makes a new button for each title and keeps it in rightBarButton, because the grab animation in
// loadView scales whichever button is shown at that moment.
void JobInviteTalentViewController::setRightButton(const std::string& title) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(0, 0, 45, 44));
    button->titleLabel().setFont(FontAdditions::im32pxFont());
    button->setTitle(title, ui::StateNormal);
    button->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
    button->setTitleColor(ui::Color::lightGray(), ui::StateHighlighted);
    button->setTitleColor(ui::Color::lightGray(), ui::StateDisabled);
    button->setContentEdgeInsets(ui::EdgeInsets{0, 13, 0, 0});
    std::weak_ptr<JobInviteTalentViewController> weak =
        std::static_pointer_cast<JobInviteTalentViewController>(shared_from_this());
    button->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->pushAlreadyInvite();
    }, ui::TouchUpInside);
    rightBarButton = button;
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

// Works before and after the view is loaded. The index is remembered for loadView, and if the head
// view exists already it is also applied at once.
void JobInviteTalentViewController::chooseSegment(int64_t index) {
    fromType = index;
    if (jobInviteTalenHeadView) jobInviteTalenHeadView->chooseType(static_cast<unsigned>(index));
}

void JobInviteTalentViewController::clearDataAndView() {
    inviteObserver_ = fd::ObserverToken();
    locationObserver_ = fd::ObserverToken();
    // Without the manager reqInviteList returns early, so a late call starts no new request.
    jobInviteTalentManage.reset();
    if (radarLoadingView) radarLoadingView->removeFromSuperview();
    radarLoadingView.reset();
    for (ui::ViewController* page : {static_cast<ui::ViewController*>(jobCanInvitedVC.get()),
                                     static_cast<ui::ViewController*>(jobSeePictureChatViewController.get()),
                                     static_cast<ui::ViewController*>(jobMainSearchVC.get())}) {
        if (!page) continue;
        // The loaded test keeps this from creating a view only to remove it.
        if (page->isViewLoaded()) page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
    jobCanInvitedVC.reset();
    jobSeePictureChatViewController.reset();
    jobMainSearchVC.reset();
}

// One request runs at a time. A call made while another is under way is dropped, not queued, and
// isLoading is released only in the answer. That also keeps the opening choice in loadView from
// sending a second request on top of the first.
void JobInviteTalentViewController::reqInviteList() {
    if (isLoading || !jobInviteTalentManage) return;
    isLoading = true;
    std::weak_ptr<JobInviteTalentViewController> weak =
        std::static_pointer_cast<JobInviteTalentViewController>(shared_from_this());
    jobInviteTalentManage->reqJobInviteListWithParamReqBack(
        fd::Value{{"v", "1"}, {"invitetype", "false"}},
        [weak](const JobInviteTalentManage::Talents& talents, const std::string&, bool success) {
            auto self = weak.lock();
            if (!self) return;
            self->isLoading = false;
            if (success) {
                // Set to 0 before refreshView, which reads this count to decide on the dot and the
                // tab badge.
                IMMemMgr::sharedInstance().jobGrabUnRead = 0;
                if (self->jobInviteTalenHeadView) self->jobInviteTalenHeadView->refreshView();
                // The day is taken now, when the answer arrives, so a write delayed past midnight
                // still stores the day the list was loaded.
                afterTheDeskShows([day = today()] {
                    if (auto store = keyValues()) store->setValueForKey(day, std::string(kNearbyTimeKey));
                });
                if (self->jobCanInvitedVC) {
                    // An empty success leaves the temporary array as it was, while the shown array
                    // is replaced by the empty one. A failure below also empties the shown array.
                    if (!talents.empty()) self->jobCanInvitedVC->setTmpCanInviteArray(talents);
                    self->jobCanInvitedVC->setJobCanInviteArray(talents);
                }
            } else if (self->jobCanInvitedVC) {
                self->jobCanInvitedVC->setJobCanInviteArray({});
            }
            IMUIUtility::hideLoading();
            // Runs for success and failure alike, so the radar does not stay up after a failed
            // request.
            if (self->radarLoadingView) self->radarLoadingView->hideRadarLoadingView(!success);
        });
}

void JobInviteTalentViewController::pushAlreadyInvite() {
    // The login check comes before the report and the push, so a user who still has to log in gets
    // no list and no click is counted.
    if (JobLoginGate::needLogin(true)) return;
    std::shared_ptr<ui::ViewController> list;
    if (chooseTag != 0) {
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_ktl_yl_click", fd::Value());
        list = JobAlreadyChatListViewController::create();
    } else {
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_plq_yq_click", fd::Value());
        auto grabbed = JobAlreadyInviteViewController::init();
        grabbed->setFromType(kFromInviteTab);
        list = grabbed;
    }
    // Set before the push, because the navigation controller reads it while pushing.
    list->hidesBottomBarWhenPushed = true;
    if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

void JobInviteTalentViewController::saveShowTime() {
    // Counted on the day it appears; each showing is written by itself, in order.
    afterTheDeskShows([day = today()] { storeShowing(day); });
}

// A new location makes both lists out of date, so the picture page is made here even if its
// segment was never opened. The nearby request is still dropped if one is under way.
void JobInviteTalentViewController::locationSuccess() {
    reqInviteList();
    auto chat = pictureChat();
    // A page whose view is not loaded yet loads its deck with the view.
    if (!chat->isViewLoaded())
        chat->view();
    else
        chat->refreshDatas();
}

void JobInviteTalentViewController::inviteTalenSuccess(const fd::Notification& note) {
    // Only a note whose payload is the string "DETAIL" fetches the list again. The type is tested
    // first, so a note without a string is ignored.
    if (note.userInfo.is_string() && note.userInfo.get<std::string>() == "DETAIL") reqInviteList();
}

// Installs the handler through which the assistant list can switch segments here. It must run
// before that list uses the handler, and a root screen of another class is left alone.
void JobInviteTalentViewController::takeSegmentChoices() {
    JobAssistantListViewController::chooseSegment() = [](ui::ViewController& root, int segment) {
        if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(&root)) invite->chooseSegment(segment);
    };
}

// Reaches the invite screen as the root of the second tab's navigation stack, even when other
// screens are pushed above it. It changes the segment only, without selecting the tab or popping
// the stack, and does nothing if the tabs, the stack or the screen are not as expected.
void JobInviteTalentViewController::chooseSegmentOfInviteTab(ui::TabBarController* tabs, int index) {
    constexpr size_t kInviteTab = 1;
    if (!tabs || tabs->viewControllers().size() <= kInviteTab) return;
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs->viewControllers()[kInviteTab].get());
    if (!stack || stack->viewControllers().empty()) return;
    if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(stack->viewControllers().front().get()))
        invite->chooseSegment(index);
}

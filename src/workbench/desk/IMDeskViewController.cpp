/*
 * Runs the workbench's main screen: a table with a header view, a counter strip above its content
 * and two rows that open more. viewDidLoad builds the parts in an order they depend on and then
 * asks for the counts. Data comes from request replies, notifications and observed values in
 * IMMemMgr and the animation tool, and ends in the setters of headerView and hiddenView. Taps in
 * the header come back as a notification to switchTo; the second row raises a tool panel in the
 * key window, which blackViewClick takes down.
 */
#include "workbench/desk/IMDeskViewController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "connection/models/PushModels.h"
#include "connection/push/IMNotifyProxy.h"
#include "foundation/Bundle.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "posting/notes/IMUserNoteModel.h"
#include "posting/screens/IMMineMsgViewCtroller.h"
#include "storage/memory/IMMemMgr.h"
#include "workbench/desk/DeskUser.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "widgets/buttons/IMButtons.h"
#include "workbench/calculators/expense/IMExpenseComputeViewCtr.h"
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"
#include "workbench/desk/IMDeskAnimationTool.h"
#include "workbench/desk/IMDeskHeaderView.h"
#include "workbench/desk/IMDeskHiddenView.h"
#include "workbench/desk/IMDeskNormalCell.h"
#include "workbench/deskpictures/IMSendImageViewCtr.h"

#include <cmath>

namespace {

std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

// Gives null for a failed request, an empty list or an entry without a note. The pointer is
// borrowed from the list, so it may be used only while the list lives.
const IMUserNoteModel* firstNote(const IMNoteList& list, bool ok) {
    return ok && !list.empty() ? list.front().note.get() : nullptr;
}

}  // namespace

std::shared_ptr<IMDeskViewController> IMDeskViewController::init() {
    std::shared_ptr<IMDeskViewController> desk(new IMDeskViewController());
    // The order fixes the columns: the strip keeps its counts by index as yesterday's visits, new
    // messages, visitors and recommended customers. The arrays are filled before the view loads
    // because createHiddenView and createHeaderView build nothing from an empty one.
    desk->hiddenViewDataArray = {text("YesterdayVisit"), text("NewAddMsg"), text("VistorTrace"), text("RecommandClient")};
    // The order has to follow the header's rows: visitors, recommended customers, messages.
    desk->headerViewDataArray = {text("show_vistor_msg"), text("show_new_client_msg"), text("show_new_msg")};
    desk->bottomToolImageNameArray = {"imgAssistantIcon_desk", "Tool_taxIcon_desk", "Tool_mortgageIcon_desk"};
    desk->setTitle(IMMemMgr::sharedInstance().username.value_or(""));
    return desk;
}

ui::TabBarItem IMDeskViewController::deskTabBarItem() {
    ui::TabBarItem item;
    item.title = text("desk_title");
    item.image = ui::Image::named("desk_normal");
    item.selectedImage = ui::Image::named("desk_selected");
    return item;
}

IMDeskViewController::~IMDeskViewController() {
    auto& memory = IMMemMgr::sharedInstance();
    // These observers capture a plain this, so they must be gone before the object is. Members are
    // destroyed only after this body, so the pointers to the animation tool's observables are
    // still good here. A desk whose view never loaded has nothing registered and skips all three
    // steps.
    for (auto& [observable, id] : countObservations_) observable->unobserve(id);
    if (contactObservation_) memory.lastContactObj.unobserve(contactObservation_);
    if (remindObservation_) memory.lastRemindMsgObj.unobserve(remindObservation_);
}

// Works only while a shared_ptr owns the desk, as init arranges; it cannot be used in the
// constructor or destructor.
std::shared_ptr<IMDeskViewController> IMDeskViewController::self() {
    return std::static_pointer_cast<IMDeskViewController>(shared_from_this());
}

void IMDeskViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // Created first because addObservers subscribes to its observables and the count callbacks use
    // it without a check.
    animationTool_ = std::make_unique<IMDeskAnimationTool>();
    // The callbacks hold the desk weakly, so a registration or a pending reply does not keep it
    // alive.
    std::weak_ptr<IMDeskViewController> weak = self();
    tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(
        kIMNotifyProxyVipRecommendDidReceived, nullptr, [weak](const fd::Notification& note) {
            auto desk = weak.lock();
            // The notification's object has no type, so the cast relies on the poster passing an
            // IMVipRecommendModel.
            if (desk && note.object) desk->visitorRecomandRecive(*static_cast<const IMVipRecommendModel*>(note.object));
        }));
    initNavigationRightTextButtonAction("发布", [] {});
    addObservers();
    // Paired by index with bottomToolImageNameArray and with the tags in openTool, so the three
    // orders have to change together.
    toolDefaultTextArr = {text("send_image_assistent"), text("revenue_assistent"), text("house_assistent")};
    // The table comes first: the strip and the header are attached to it, and their create methods
    // return without one.
    createTableView();
    createHiddenView();
    createHeaderView();
    // requestCounts does nothing while the proxy is null.
    normalProxy = std::make_shared<IMNormalNoteListProxy>();
    requestCounts();
    tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(
        IMDeskHeaderView::kSwitchNotification, nullptr, [weak](const fd::Notification& note) {
            auto desk = weak.lock();
            if (desk && note.object) desk->switchTo(*static_cast<const std::string*>(note.object));
        }));
    // Sent after the observer for recommendations is registered, so a notification that follows
    // the query finds a listener.
    IMNotifyProxy::sharedInstance().queryVipRecommendInfo();
    auto& memory = IMMemMgr::sharedInstance();
    // The header did not exist when addObservers ran, and changes for it are dropped until it
    // does, so the current message name and count are copied in here.
    if (auto contact = memory.lastContactObj.get()) headerView->setSystemMsgName(contact->account);
    headerView->setSystemMsgCount(memory.noReadedCount.get());
    tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(kDialogCloseNotification, nullptr,
                                                                      [weak](const fd::Notification&) {
                                                                          if (auto desk = weak.lock()) desk->blackViewClick();
                                                                      }));
}

void IMDeskViewController::addObservers() {
    auto& memory = IMMemMgr::sharedInstance();
    // Registers an observer that ignores the values handed to it and passes on just the key. The
    // observable's address is stored with the id because the destructor needs both to unregister.
    auto watch = [this](fd::Observable<int64_t>& observable, const char* key) {
        std::string name = key;
        countObservations_.emplace_back(&observable,
                                        observable.observe([this, name](const int64_t&, const int64_t&) {
                                            observeValueForKeyPath(name);
                                        }));
    };
    watch(memory.noReadedCount, "noReadedCount");
    watch(memory.noReadRemindMsgCount, "noReadRemindMsgCount");
    contactObservation_ = memory.lastContactObj.observe([this](const auto&, const auto&) {
        observeValueForKeyPath("lastContactObj");
    });
    remindObservation_ = memory.lastRemindMsgObj.observe([this](const auto&, const auto&) {
        observeValueForKeyPath("lastRemindMsgObj");
    });
    // The animation tool publishes its ticks through these four, which is how a running count
    // reaches the strip.
    watch(animationTool_->yesterdayVisitCountNumbers, "yesterdayVisitCountNumbers");
    watch(animationTool_->increaseCountNumbers, "increaseCountNumbers");
    watch(animationTool_->visitCountNumbers, "visitCountNumbers");
    watch(animationTool_->recommandCountNumbers, "recommandCountNumbers");
    std::weak_ptr<IMDeskViewController> weak = self();
    tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(kUpdateNotification, nullptr,
                                                                      [weak](const fd::Notification&) {
                                                                          if (auto desk = weak.lock()) desk->updateAllKvoParams();
                                                                      }));
}

// Takes a key and reads the present value from its source, so it can also be called when nothing
// has changed, as updateAllKvoParams does.
void IMDeskViewController::observeValueForKeyPath(const std::string& keyPath) {
    auto& memory = IMMemMgr::sharedInstance();
    // Updates that arrive while this flag is set are dropped and not queued; the views catch up
    // with the next change of the value or with updateAllKvoParams.
    if (memory.bSavingContactsInSubThread) return;
    auto strip = hiddenView.lock();
    if (keyPath == "yesterdayVisitCountNumbers") {
        if (strip) strip->setYesterdayVisitCount(animationTool_->yesterdayVisitCountNumbers.get());
    } else if (keyPath == "increaseCountNumbers") {
        if (strip) strip->setIncreaseMsgCount(animationTool_->increaseCountNumbers.get());
    } else if (keyPath == "visitCountNumbers") {
        if (strip) strip->setVisitorTraceCount(animationTool_->visitCountNumbers.get());
    } else if (keyPath == "recommandCountNumbers") {
        if (strip) strip->setRecommandCount(animationTool_->recommandCountNumbers.get());
    } else if (!headerView) {
        // The strip's keys are handled above and do not need the header; the keys below do.
        return;
    } else if (keyPath == "noReadedCount") {
        headerView->setSystemMsgCount(memory.noReadedCount.get());
    } else if (keyPath == "lastContactObj") {
        // With no last contact the header keeps the name it has.
        if (auto contact = memory.lastContactObj.get()) headerView->setSystemMsgName(contact->account);
    } else if (keyPath == "noReadRemindMsgCount") {
        headerView->setVisitorCount(memory.noReadRemindMsgCount.get());
    } else if (keyPath == "lastRemindMsgObj") {
        if (auto remind = memory.lastRemindMsgObj.get()) headerView->setVisitorName(remind->showName());
    }
}

void IMDeskViewController::updateAllKvoParams() {
    // Pushes each observed value to the views again by going through all the keys that
    // observeValueForKeyPath knows.
    for (const char* key : {"yesterdayVisitCountNumbers", "increaseCountNumbers", "visitCountNumbers",
                            "recommandCountNumbers", "noReadedCount", "lastContactObj", "noReadRemindMsgCount",
                            "lastRemindMsgObj"})
        observeValueForKeyPath(key);
}

void IMDeskViewController::createTableView() {
    const ui::Size screen = ui::Screen::main().size();
    // A screen 568 high gives a table of 456.
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, screen.width, screen.height - 64 - 48}, ui::TableViewStyle::Plain);
    table->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    table->showsVerticalScrollIndicator = false;
    table->showsHorizontalScrollIndicator = false;
    // Separators begin at x 65, where IMDeskNormalCell places its title.
    table->separatorInset = {0, 65, 0, 0};
    table->rowHeight = kRowHeight;
    auto me = self();
    table->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(table);
    // mainTab is a weak reference, so the table has to be in the view tree before the local
    // pointer goes; hiddenView below is kept the same way.
    mainTab = table;
}

void IMDeskViewController::createHiddenView() {
    auto table = mainTab.lock();
    // The tag lookup makes a second call do nothing when the strip is already in the table.
    if (!table || hiddenViewDataArray.empty() || table->viewWithTag(IMDeskHiddenView::kTag)) return;
    const double width = ui::Screen::main().size().width;
    auto strip = ui::make<IMDeskHiddenView>(hiddenViewDataArray, level,
                                            ui::Rect{0, -IMDeskHiddenView::kHeight, width, IMDeskHiddenView::kHeight});
    table->addSubview(strip);
    hiddenView = strip;
}

void IMDeskViewController::createHeaderView() {
    auto table = mainTab.lock();
    if (!table || headerView || headerViewDataArray.empty()) return;
    const double width = ui::Screen::main().size().width;
    headerView = ui::make<IMDeskHeaderView>(headerViewDataArray, level,
                                            ui::Rect{0, 0, width, IMDeskHeaderView::heightForLevel(level)});
    headerView->deskViewCtr = self();
    table->setTableHeaderView(headerView);
}

int64_t IMDeskViewController::obtainYesterdayStartTimeSeconds() {
    const double now = std::floor(fd::clock().now());
    const fd::DateComponents parts = fd::Calendar().components(now);
    // Takes the calendar's time of day off the whole second: at 10:20:30 that is 36000 + 1200 + 30
    // = 37230 seconds.
    const int64_t midnight = static_cast<int64_t>(now) - parts.hour * 3600 - parts.minute * 60 - parts.second;
    return midnight * 1000 - 82800000;
}

// Sends two independent requests. Each reply goes to the strip, so the number shows at once, and
// to the animation tool, where it becomes the target of the next pull.
void IMDeskViewController::requestCounts() {
    if (!normalProxy) return;
    std::weak_ptr<IMDeskViewController> weak = self();
    normalProxy->obtainNewMsgCountWithUidBlock(userIdText(), [weak](const IMNoteList& list, bool ok) {
        auto desk = weak.lock();
        const IMUserNoteModel* note = firstNote(list, ok);
        // A failed or empty reply leaves the previous number in place.
        if (!desk || !note) return;
        if (auto strip = desk->hiddenView.lock()) strip->setIncreaseMsgCount(note->newMsgCount);
        desk->animationTool_->setUpincreaseInnerCount(note->newMsgCount);
    });
    normalProxy->obtainYesterdayVisitCountWithUidStartTimeBlock(
        userIdText(), obtainYesterdayStartTimeSeconds(), [weak](const IMNoteList& list, bool ok) {
            auto desk = weak.lock();
            const IMUserNoteModel* note = firstNote(list, ok);
            if (!desk || !note) return;
            if (auto strip = desk->hiddenView.lock()) strip->setYesterdayVisitCount(note->yesterdayVisitCount);
            desk->animationTool_->setUpYesterdayVisitInnerCount(note->yesterdayVisitCount);
        });
}

void IMDeskViewController::visitorRecomandRecive(const IMVipRecommendModel& model) {
    // The tool is used without a check because the notification that leads here is observed only
    // after viewDidLoad has created it.
    animationTool_->setUpVisitInnerOrignCount(model.remind_count);
    animationTool_->setUprecommandInnerCount(model.recommend_count);
    if (auto strip = hiddenView.lock()) {
        strip->setVisitorTraceCount(model.remind_count);
        strip->setRecommandCount(model.recommend_count);
    }
}

void IMDeskViewController::switchTo(const std::string& text) {
    auto listener = deskViewHeaderItemClickDelegate.lock();
    // The delegate hears any non-empty text, before this screen acts on it. The text for
    // recommended customers has no branch below, so for that one only the delegate can act.
    if (listener && !text.empty()) listener->headerItemClickHandler(text);
    if (text == IMDeskHeaderView::kSwitchToVisitors) {
        pushHidingTabBar(ui::make<IMRemindMsgViewController>());
    } else if (text == IMDeskHeaderView::kSwitchToMessages) {
        // Messages are shown by changing the tab, not by pushing a screen.
        if (auto* tabs = tabBarController()) tabs->setSelectedIndex(1);
    }
}

void IMDeskViewController::pushHidingTabBar(std::shared_ptr<ui::ViewController> screen) {
    auto* navigation = navigationController();
    // Without a navigation controller the new screen is simply dropped.
    if (!navigation) return;
    // The toolkit's tab bar follows the flag of the screen on top, so the pushed screen carries it.
    hidesBottomBarWhenPushed = true;
    screen->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(std::move(screen), true);
    // Cleared after the push, or the desk would still carry the flag when it is on top again.
    hidesBottomBarWhenPushed = false;
}

std::shared_ptr<ui::TableViewCell> IMDeskViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMDeskNormalCell>(table.dequeueReusableCellWithIdentifier(IMDeskNormalCell::kIdentifier));
    if (!cell) cell = ui::make<IMDeskNormalCell>();
    // Both branches set the icon and the title, so nothing is left over from a reused cell.
    if (path.row == 0) cell->setUpIconImageNameContentString("deskViewmessageMgr", text("message_management"));
    else cell->setUpIconImageNameContentString("CommonToolsIcon", text("normal_tools"));
    return cell;
}

void IMDeskViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // Row 0 pushes a screen, while row 1 raises the panel over the current one.
    if (path.row == 0) pushHidingTabBar(IMMineMsgViewCtroller::init());
    else if (path.row == 1) createToolViewRabbit();
}

void IMDeskViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The table's delegate is set in viewDidLoad, and the offset goes on unfiltered; the tool
    // itself decides whether a pull is deep enough.
    if (animationTool_) animationTool_->scrollWithPoint(scrollView.contentOffset());
}

void IMDeskViewController::createToolViewRabbit() {
    ui::Window* window = ui::Application::shared().keyWindow();
    // The panel lives in the window, so its tag there tells whether it is already up; a second tap
    // then adds nothing.
    if (!window || window->viewWithTag(kPanelTag)) return;
    const ui::Size size = window->bounds().size;
    std::weak_ptr<IMDeskViewController> weak = self();

    // The dimmed area ends where the panel will stand, so a tap on the raised panel does not fall
    // on it and close the panel.
    auto dim = ui::make<ui::View>(ui::Rect{0, 0, size.width, size.height - kPanelHeight});
    dim->setBackgroundColor(ui::Color::black());
    dim->setAlpha(0.5);
    dim->setTag(kDimTag);
    dim->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto desk = weak.lock()) desk->blackViewClick();
    }));
    window->addSubview(dim);

    // Starts just below the window's lower edge, and the animation slides it up by its own height.
    auto panel = ui::make<ui::View>(ui::Rect{0, size.height, size.width, kPanelHeight});
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->setTag(kPanelTag);
    initToolView(*panel);
    window->addSubview(panel);
    ui::View::animate(0.06, [panel, size] { panel->setFrame({0, size.height - kPanelHeight, size.width, kPanelHeight}); });
}

void IMDeskViewController::initToolView(ui::View& panel) {
    const double width = panel.bounds().width();
    // Three buttons of 90 take 270, and the rest makes four gaps: a width of 320 gives 12.5,
    // rounded down to 12, with buttons at x 12, 114 and 216.
    const double gap = std::floor((width - 270) / 4);
    std::weak_ptr<IMDeskViewController> weak = self();
    // The shorter array sets the number of buttons, so a text without an image, or an image
    // without a text, gets none.
    for (size_t i = 0; i < toolDefaultTextArr.size() && i < bottomToolImageNameArray.size(); ++i) {
        auto button = ui::make<IMImageButton>();
        button->setFrame({gap + static_cast<double>(i) * (gap + 90), 0, 90, kPanelHeight});
        button->deltaRangeValue = 12;
        button->setImgFont(FontAdditions::imSmallLevelOneFont());
        button->setTitleColor(ColorAdditions::imDarkGrayColor());
        button->setTitle(toolDefaultTextArr[i]);
        button->setImage(ui::Image::named(bottomToolImageNameArray[i]));
        const int tag = kToolTag + static_cast<int>(i);
        button->setTag(tag);
        // The panel belongs to the window and can outlive the desk, so the action holds the desk
        // weakly and does nothing once it is gone.
        button->addTarget(this, [weak, tag](ui::Control&) {
            if (auto desk = weak.lock()) desk->openTool(tag);
        }, ui::TouchUpInside);
        panel.addSubview(button);
    }
}

void IMDeskViewController::openTool(int tag) {
    std::shared_ptr<ui::ViewController> screen;
    if (tag == kToolTag) screen = std::make_shared<IMSendImageViewCtr>();
    else if (tag == kToolTag + 1) screen = std::make_shared<IMExpenseComputeViewCtr>();
    else if (tag == kToolTag + 2) screen = std::make_shared<IMMortgageComputeViewController>();
    // A tag that matches no tool pushes nothing, but the panel is closed all the same.
    if (screen) pushHidingTabBar(std::move(screen));
    blackViewClick();
}

// Closes the panel after a tap on the dimmed area, a tool choice or the dialog-close notification.
// With no panel up, both lookups find nothing and just the window's editing ends.
void IMDeskViewController::blackViewClick() {
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window) return;
    window->endEditing(true);
    // The tag search goes through the whole view tree, so the superview check limits the match to
    // a view placed directly in the window, as createToolViewRabbit does.
    if (auto* found = window->viewWithTag(kPanelTag); found && found->superview() == window) {
        auto panel = found->sharedSelf();
        // The old panel stays in the window while it slides out. Clearing its tag at once lets
        // createToolViewRabbit raise a new one meanwhile and keeps a second close from animating
        // this one again.
        panel->setTag(0);
        const ui::Size size = window->bounds().size;
        // Both closures hold the panel by shared pointer, so it lives until the slide is over and
        // it has been removed.
        ui::View::animate(0.25, [panel, size] { panel->setFrame({0, size.height, size.width, kPanelHeight}); },
                          [panel](bool) { panel->removeFromSuperview(); });
    }
    // The dimmed area goes at once, without waiting for the slide, so taps reach the screen below
    // again.
    if (auto* dim = window->viewWithTag(kDimTag); dim && dim->superview() == window) dim->removeFromSuperview();
}

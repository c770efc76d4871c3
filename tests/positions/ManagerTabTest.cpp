#include "tests/positions/PositionsFixture.h"

#include "net/report/IMReport.h"
#include "tests/net/UsageEventReading.h"
#include "peers/http/publishing/OptimizeService.h"
#include "positions/list/JobPositionMgrViewController.h"
#include "positions/manager/JobMainMgrTableViewCell.h"
#include "positions/manager/JobMainMgrViewController.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewController.h"
#include "positions/optimize/course/JobOptimizeCourseViewController.h"
#include "positions/optimize/views/JobCustomOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeTitleItemView.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "positions/optimize/views/JobTagUILabel.h"
#include "hub/JobMsgIconWithNumView.h"
#include "positions/manager/JobManagerTabEntry.h"
#include "resumes/seekers/JobseekerTabViewController.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/navigation/IMNavigationController.h"

#include <set>

namespace {

std::shared_ptr<JobOptimizePositionList> managerTabList(size_t count, int firstId) {
    auto list = std::make_shared<JobOptimizePositionList>();
    for (size_t i = 0; i < count; ++i)
        list->push_back(std::make_shared<JobOptimizePositionDataModel>(
            JobOptimizePositionDataModel{std::to_string(firstId + static_cast<int>(i)), "职位"}));
    return list;
}

}  // namespace

class ManagerTabTest : public PositionsTest {
protected:
    void SetUp() override {
        PositionsTest::SetUp();
        optimize.install(http);
        settleUsageReports();
        earlierEvents = usage_events::lines(http);
    }

    // The usage events of that name this test recorded (a line sent again after a failed upload
    // counts once: each carries its own time).
    int managerTabEventCount(const std::string& name) {
        settleUsageReports();
        const auto all = usage_events::lines(http);
        std::set<std::string> lines(all.begin(), all.end());
        for (const auto& line : earlierEvents) lines.erase(line);
        int count = 0;
        for (const auto& line : lines) count += IMReport::p_revertFormatReportItem(line).value("k", "") == name;
        return count;
    }

    // The tab made as the desk makes it (the check starts), not yet shown.
    void make() {
        manager = JobMainMgrViewController::create();
        nav = std::make_shared<IMTransparentNavigationController>(manager);
    }
    // Shown as the manager tab's root; its view loads.
    void show() {
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        window->layoutIfNeeded();
    }
    void open() {
        make();
        show();
        settle();
    }
    JobOptimizeGlobalDataModel& model() { return *manager->optimizeGlobalDataModel(); }
    std::string strip() { return manager->jobPositionMgrVC()->optimizeLabel->text(); }
    size_t checks() const { return http.requestsTo(peer::OptimizeService::kItemsPath).size(); }
    bool inFront(const std::shared_ptr<ui::ViewController>& page) {
        return manager->view()->subviews().back() == page->view();
    }
    // The banner as one line: title, items with counts in their order, button state, link,
    // message and dot.
    std::string banner() {
        auto& b = *manager->optimizeView();
        std::string line = b.titleText() + " |";
        for (const auto& item : b.itemViewBox()->subviews()) {
            auto* shown = dynamic_cast<JobOptimizeTitleItemView*>(item.get());
            if (shown) line += " " + shown->titleText() + ":" + shown->countText();
        }
        line += " | button " + std::to_string(b.optimizeButton()->buttonState());
        if (b.showCustomOptimizeButton()) line += " link";
        if (b.showMessage()) line += " message";
        if (b.showTag()) line += " dot";
        return line;
    }

    peer::OptimizeService optimize;
    std::vector<std::string> earlierEvents;
    std::shared_ptr<JobMainMgrViewController> manager;
    std::shared_ptr<IMTransparentNavigationController> nav;
};

// The check starts when the tab is made, long before it shows; a state reached before the view
// loads changes nothing on screen, and loading renders the state of that moment.
TEST_F(ManagerTabTest, TheCheckRunsAtCreationAndLoadingRendersItsState) {
    make();
    EXPECT_EQ(model().currentState(), JobOptimizeGlobalDataModel::kChecking);
    EXPECT_EQ(manager->controllerId(), "JobMainMgrViewController");
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(model().currentState(), JobOptimizeGlobalDataModel::kChecked);
    EXPECT_FALSE(manager->isViewLoaded());
    EXPECT_FALSE(manager->optimizeView());

    show();
    settle();
    ASSERT_TRUE(manager->optimizeView());
    EXPECT_EQ(manager->optimizeView()->frame(), ui::Rect(0, 0, manager->view()->bounds().width(), 159));
    EXPECT_FALSE(manager->optimizeView()->superview()) << "the banner is kept, not placed";
    EXPECT_EQ(strip(), "您的招聘效果可以优化！");
    EXPECT_EQ(banner(), "您的招聘效果可以优化！ | 刷新职位:3 | button 1 link dot");
    EXPECT_EQ(checks(), 1u) << "showing the tab starts no check";
    // The switch in the bar, the positions in front, the publish button on the right.
    EXPECT_EQ(manager->navigationItem().titleView(), manager->jobSegmentView());
    EXPECT_EQ(manager->jobSegmentView()->frame().height(), 44);
    EXPECT_TRUE(inFront(manager->jobPositionMgrVC()));
    EXPECT_EQ(manager->jobPositionMgrVC()->currentViewController.lock(), manager);
    ASSERT_TRUE(manager->navigationItem().rightBarButtonItem());
    EXPECT_EQ(manager->title(), "管理");
    EXPECT_EQ(manager->jobPositionMgrVC()->positionList.size(), 7u);
}

// Every state as the banner and the strip show it.
TEST_F(ManagerTabTest, EachStateSetsTheBannerAndTheStrip) {
    open();
    struct Case {
        const char* name;
        size_t refresh, vip, promotion, extension;
        uint64_t state;
        std::string strip;
        std::string banner;
    };
    const Case cases[] = {
        {"ordinary", 3, 0, 0, 0, 1, "您的招聘效果可以优化！", "您的招聘效果可以优化！ | 刷新职位:3 | button 1 link dot"},
        // The dot stays through a check (the first tap, which any re-check needs, clears it).
        {"checking", 3, 0, 0, 0, 2, "正在检查账号状态...", "正在检查账号状态... | | button 2 dot"},
        {"vip", 3, 12, 2, 1, 1, "您的招聘效果可以优化！",
         "您的招聘效果可以优化！ | 刷新职位:12 设置精品:2 精品延长:1 | button 1 link dot"},
        {"optimised", 0, 12, 2, 1, 4, "持续优化，招聘效果最多提升120％", "优化完成！ | 持续优化，招聘效果最多提升120％:120％ | button 5 message"},
        {"good shape", 0, 0, 0, 0, 1, "您的账号状态良好，请继续保持！", "您的账号状态良好，请继续保持！ | | button 5"},
        {"failed", 0, 0, 0, 0, 6, "亲，网络不稳定哦。再次检测一下吧", "亲，网络不稳定哦。再次检测一下吧 | | button 6"},
        {"unknown", 0, 0, 0, 0, 3, "", "亲，网络不稳定哦。再次检测一下吧 | | button 6"},
    };
    for (const auto& c : cases) {
        model().refreshDataArray = c.refresh ? managerTabList(c.refresh, 30001) : nullptr;
        model().vipRefreshDataArray = c.vip ? managerTabList(c.vip, 30101) : nullptr;
        model().promotionDataArray = c.promotion ? managerTabList(c.promotion, 30201) : nullptr;
        model().dealyPromotionDataArray = c.extension ? managerTabList(c.extension, 30301) : nullptr;
        model().setCurrentState(c.state);
        EXPECT_EQ(strip(), c.strip) << c.name;
        EXPECT_EQ(banner(), c.banner) << c.name;
    }
}

// What a tap on the strip does in each state; the red dot only until the first tap.
TEST_F(ManagerTabTest, TheOptimiseActionByState) {
    make();
    manager->view();  // loaded while the check is still out
    EXPECT_EQ(model().currentState(), JobOptimizeGlobalDataModel::kChecking);
    manager->goJobOneOptimize();
    EXPECT_FALSE(manager->showTag());
    show();
    settle();
    EXPECT_EQ(checks(), 1u) << "a tap during the check only clears the dot";
    EXPECT_EQ(managerTabEventCount("tjob_gl_yijyh_click"), 0);
    EXPECT_EQ(banner(), "您的招聘效果可以优化！ | 刷新职位:3 | button 1 link") << "no dot after the first tap";

    // Optimised: the re-check is reported; a failed check gives state 6 and its text.
    optimize.setItemsFailure("0", true);
    model().setCurrentState(JobOptimizeGlobalDataModel::kOptimized);
    manager->goJobOneOptimize();
    EXPECT_EQ(model().currentState(), JobOptimizeGlobalDataModel::kChecking);
    settle();
    EXPECT_EQ(checks(), 2u);
    EXPECT_EQ(managerTabEventCount("tjob_gl_zaicjc_click"), 1);
    EXPECT_EQ(model().currentState(), JobOptimizeGlobalDataModel::kFailed);
    EXPECT_EQ(strip(), "亲，网络不稳定哦。再次检测一下吧");
    ASSERT_TRUE(model().refreshDataArray) << "the lists keep the last successful check";
    EXPECT_EQ(model().refreshDataArray->size(), 3u);

    // Failed: re-checks without an event.
    optimize.setItemsFailure("0", false);
    optimize.setItems("0", {});
    manager->goJobOneOptimize();
    settle();
    EXPECT_EQ(checks(), 3u);
    EXPECT_EQ(managerTabEventCount("tjob_gl_zaicjc_click"), 1);
    EXPECT_EQ(managerTabEventCount("tjob_gl_yijyh_click"), 0);
    EXPECT_EQ(strip(), "您的账号状态良好，请继续保持！");

    // Nothing to optimise: reported, "checking" at once, the check 0.75 s later.
    manager->goJobOneOptimize();
    EXPECT_EQ(managerTabEventCount("tjob_gl_yijyh_click"), 1);
    EXPECT_EQ(strip(), "正在检查账号状态...");
    ui::drive::advance(0.7);
    requestsAnswered();
    EXPECT_EQ(checks(), 3u);
    EXPECT_EQ(strip(), "正在检查账号状态...");
    ui::drive::advance(0.1);
    settle();
    EXPECT_EQ(checks(), 4u);
    EXPECT_FALSE(manager->recheckPending());
    EXPECT_EQ(strip(), "您的账号状态良好，请继续保持！");
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "no course without candidates";

    // Any other state: reported, nothing else.
    model().setCurrentState(JobOptimizeGlobalDataModel::kInitial);
    manager->goJobOneOptimize();
    settle();
    EXPECT_EQ(managerTabEventCount("tjob_gl_yijyh_click"), 2);
    EXPECT_EQ(checks(), 4u);
}

// A VIP's strip opens the course with one row per kind in order, sharing the tab's model; the
// course's end turns the strip to the optimised text, and the result screen goes back to the tab.
TEST_F(ManagerTabTest, TheStripOpensTheCourseWhoseEndTheStripFollows) {
    makeVip();
    open();
    std::vector<std::string> asked;
    for (const auto& r : http.requestsTo(peer::OptimizeService::kItemsPath))
        for (const auto& [k, v] : r.queryPairs())
            if (k == "type") asked.push_back(v);
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(banner(), "您的招聘效果可以优化！ | 刷新职位:12 设置精品:2 精品延长:1 | button 1 link dot");

    ui::drive::tap(*manager->jobPositionMgrVC()->optimizeButton);
    auto course = std::dynamic_pointer_cast<JobOptimizeCourseViewController>(nav->viewControllers().back());
    ASSERT_TRUE(course);
    EXPECT_FALSE(manager->hidesBottomBarWhenPushed);
    EXPECT_EQ(course->optimizeGlobalDataModel(), manager->optimizeGlobalDataModel());
    std::vector<std::string> rows;
    for (const auto& row : course->dataSource())
        rows.push_back(row->type + " " + row->titleText + " " + std::to_string(row->optimizeItems.size()));
    EXPECT_EQ(rows, (std::vector<std::string>{"1 职位刷新... 12", "2 精品设置... 2", "3 精品延期... 1"}));
    EXPECT_EQ(managerTabEventCount("tjob_gl_yijyh_click"), 1);
    ui::drive::advance(0.5);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    ui::drive::advance(1.5);
    ui::Renderer::saveScreenshotIfRequested(*window, "manager-tab-course");

    // The count-up ends, the state is optimised, the result screen follows.
    settle(3.0);
    EXPECT_EQ(model().currentState(), JobOptimizeGlobalDataModel::kOptimized);
    EXPECT_EQ(strip(), "持续优化，招聘效果最多提升120％");
    EXPECT_EQ(banner(), "优化完成！ | 持续优化，招聘效果最多提升120％:120％ | button 5 message");
    settle(1.0);
    auto result = std::dynamic_pointer_cast<JobOptimizeCompleteViewController>(nav->viewControllers().back());
    ASSERT_TRUE(result);
    result->backAction();
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), manager.get());
    window->layoutIfNeeded();
    EXPECT_TRUE(inFront(manager->jobPositionMgrVC()));
    ui::Renderer::saveScreenshotIfRequested(*window, "manager-tab-optimised");

    // An ordinary account's course has the refresh row alone.
    IMMemMgr::sharedInstance().zpVipInfo->isvip = 0;
    manager->goJobOneOptimize();  // state 4: re-check
    settle();
    EXPECT_EQ(banner(), "您的招聘效果可以优化！ | 刷新职位:3 | button 1 link");
    manager->goJobOneOptimize();
    course = std::dynamic_pointer_cast<JobOptimizeCourseViewController>(nav->viewControllers().back());
    ASSERT_TRUE(course);
    ASSERT_EQ(course->dataSource().size(), 1u);
    EXPECT_EQ(course->dataSource()[0]->type, "0");
    EXPECT_EQ(course->dataSource()[0]->titleText, "职位刷新...");
    settle(5.0);
}

// The switch: each fetch selects the stored segment, which reports the tab and brings its page
// to the front; a tap on the switch does not store the index.
TEST_F(ManagerTabTest, SegmentsAndThePublishButton) {
    open();
    EXPECT_EQ(managerTabEventCount("tjob_gl_zwtab_click"), 2) << "the delegate's first call and the fetch";
    manager->setSelectType(1);
    EXPECT_EQ(manager->selectIndex(), 1);
    EXPECT_TRUE(inFront(manager->jobseekerTabVC()));
    EXPECT_EQ(manager->jobseekerTabVC()->currentViewController.lock(), manager);
    EXPECT_EQ(managerTabEventCount("tjob_gl_qzztab_click"), 1);
    settle();

    auto* segments = dynamic_cast<JobSegmentCustomView*>(manager->navigationItem().titleView().get());
    ASSERT_TRUE(segments);
    segments->buttonClick(*segments->buttonAt(0));  // the switch's own tap
    EXPECT_TRUE(inFront(manager->jobPositionMgrVC()));
    EXPECT_EQ(manager->selectIndex(), 1);
    EXPECT_EQ(managerTabEventCount("tjob_gl_zwtab_click"), 3);
    manager->jobSegmentView();  // a fetch selects the stored segment again
    EXPECT_TRUE(inFront(manager->jobseekerTabVC()));
    EXPECT_EQ(managerTabEventCount("tjob_gl_qzztab_click"), 2);
    window->layoutIfNeeded();
    settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "manager-tab-seekers");

    // What an apply push does to the tab's stack.
    manager->setSelectType(0);
    JobManagerTabEntry::showJobSeekersOnTopOf(nav.get());
    EXPECT_TRUE(inFront(manager->jobseekerTabVC()));
    EXPECT_EQ(manager->selectIndex(), 1);

    // The publish button checks the limits from the tab.
    auto item = manager->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title.empty() && item->customView ? item->customView->displayedText() : item->title, "发布职位");
    manager->clickRightBtn();
    EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), 127);
    EXPECT_EQ(managerTabEventCount("tjob_gl_wyzr_click"), 1);
    settle();
}

// On a 320-point screen the bar keeps its title view clear of the publish button: both segments
// and the bar under the chosen one sit inside the space left, clear of the button.
TEST_F(ManagerTabTest, TheSegmentsTakeTheSpaceTheBarsButtonLeaves) {
    open();
    auto* segments = dynamic_cast<JobSegmentCustomView*>(manager->navigationItem().titleView().get());
    ASSERT_TRUE(segments);
    ui::Button* publish = nullptr;
    for (const auto& view : nav->navigationBar().subviews())
        if (auto* b = dynamic_cast<ui::Button*>(view.get()); b && b->title(ui::StateNormal) == "发布职位") publish = b;
    ASSERT_TRUE(publish);
    const ui::Rect button = ui::drive::frameInWindow(*publish);
    const ui::Rect space = ui::drive::frameInWindow(*segments);
    EXPECT_LE(space.maxX(), button.minX());
    for (int index : {0, 1}) {
        manager->setSelectType(index);
        settle();
        SCOPED_TRACE(index);
        for (int i : {0, 1}) {
            const ui::Rect segment = ui::drive::frameInWindow(*segments->buttonAt(i));
            EXPECT_FALSE(segment.intersects(button)) << i;
            EXPECT_GE(segment.minX(), space.minX() - 1e-9) << i;
            EXPECT_LE(segment.maxX(), space.maxX() + 1e-9) << i;
        }
        const ui::Rect chosen = ui::drive::frameInWindow(*segments->buttonAt(index));
        const ui::Rect bar = ui::drive::frameInWindow(*segments->indicator());
        EXPECT_NEAR(bar.midX(), chosen.midX(), 1e-9);
    }
    ui::Renderer::saveScreenshotIfRequested(*window, "manager-tab-bar");
}

// The menu row: the title alone, or on the invitation row with free invitations left today the
// sentence under it with the count in orange.
TEST_F(ManagerTabTest, MenuRowShowsTheFreeInvitationsOfTheDay) {
    struct Case {
        std::optional<std::string> stored;
        int index;
        bool sentence;
    };
    const Case cases[] = {{std::nullopt, 2, false}, {std::string("0"), 2, false}, {std::string("3"), 2, true},
                          {std::string("3"), 1, false}};
    for (const auto& c : cases) {
        if (c.stored) storeUserValue(JobMainMgrTableViewCell::kFreeInviteKey, *c.stored);
        auto cell = JobMainMgrTableViewCell::make("menu");
        fd::Value data = fd::Value::object();
        data["title"] = "邀请求职者";
        data["imageName"] = "job_invite";
        cell->initData(data, c.index);
        const std::string name = c.stored.value_or("none") + " row " + std::to_string(c.index);
        EXPECT_EQ(cell->titleLabel->text(), "邀请求职者") << name;
        EXPECT_FALSE(cell->titleImage->showCount()) << name;
        EXPECT_EQ(cell->titleImage->messageCount(), 0) << name;
        EXPECT_EQ(cell->subtitleLabel->isHidden(), !c.sentence) << name;
        const auto title = cell->titleLabel->frame();
        if (!c.sentence) {
            EXPECT_DOUBLE_EQ(title.y() + title.height() / 2, 32.5) << name;
            continue;
        }
        const auto sub = cell->subtitleLabel->frame();
        EXPECT_DOUBLE_EQ(sub.y(), title.maxY() + 5) << name;
        EXPECT_DOUBLE_EQ(title.y() + (sub.maxY() - title.y()) / 2, 32.5) << name;
        ASSERT_TRUE(cell->subtitleLabel->attributedText()) << name;
        EXPECT_EQ(cell->subtitleLabel->attributedText()->string(), "您今天还可免费邀请 3 位求职者") << name;
    }
}

// With TESSEL_SCREENSHOT_DIR set: the tab with its strip and rows of every state, and with the
// state filter open.
TEST_F(ManagerTabTest, PicturesOfTheTab) {
    makeVip();
    open();
    window->layoutIfNeeded();
    EXPECT_TRUE(ui::Renderer::render(*window));
    ui::Renderer::saveScreenshotIfRequested(*window, "manager-tab");
    auto list = manager->jobPositionMgrVC();
    ASSERT_TRUE(list->jobFilterMenu);
    list->jobFilterMenu->tapMenu({ui::Screen::main().bounds().width() * 5 / 6, 20});
    settle();
    EXPECT_TRUE(list->jobFilterMenu->isShow());
    window->layoutIfNeeded();
    ui::Renderer::saveScreenshotIfRequested(*window, "manager-tab-filter");
    list->jobFilterMenu->tapBackGround();
    settle();
}

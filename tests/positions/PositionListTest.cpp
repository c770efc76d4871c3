#include "tests/positions/PositionsFixture.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "positions/detail/JobPositionDetailViewController.h"
#include "positions/list/JobPositionMgrViewController.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "positions/rows/JobFastPositionMCell.h"
#include "positions/rows/JobPositionManagementCell.h"
#include "publishing/edit/JobEditViewController.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "resumes/position/JobPositionResumeViewController.h"
#include "peers/http/server/ServiceReplies.h"
#include "render/Renderer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "tests/support/RechargeRecord.h"

namespace {
struct PositionListOptimizeRecorder : JobOptimizeDelegate {
    int taps = 0;
    void goJobOneOptimize() override { ++taps; }
};

std::string positionListHint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
}  // namespace

class PositionListTest : public PositionsTest {
protected:
    void SetUp() override {
        PositionsTest::SetUp();
        fd::UrlOpener::shared().clear();
        recharge_record::orders().clear();
    }
    void TearDown() override {
        list.reset();
        fd::UrlOpener::shared().clear();
        PositionsTest::TearDown();
    }

    // The list in the root screen's view, as the manager tab holds it, loaded.
    void openList() {
        host = showRoot();
        list = JobPositionMgrViewController::create();
        list->setCurrentViewController(host);
        list->view()->setFrame(host->view()->bounds());
        host->view()->addSubview(list->view());
        settle();
        window->layoutIfNeeded();
    }
    // The action bar shown under a section (laid out in the table), or null.
    JobPositionManagementView* bar(int section) {
        window->layoutIfNeeded();
        auto record = list->recordOfSection(section);
        for (auto* shown : ui::drive::findAll<JobPositionManagementView>(*list->positionListTableView))
            if (shown->itemData == record) return shown;
        return nullptr;
    }
    void tapBar(int section, const std::string& title) {
        auto* shown = bar(section);
        ASSERT_TRUE(shown) << "no bar for section " << section;
        auto* button = shown->buttonTitled(title);
        ASSERT_TRUE(button) << title;
        ASSERT_TRUE(ui::drive::tap(*button)) << title;
        settle();
    }
    std::string sentValue(const std::string& path, const std::string& key) {
        for (const auto& [k, v] : lastSent(path))
            if (k == key) return v;
        return "-";
    }
    size_t listRequests() { return requestsTo(peer::PositionListService::kListPath).size(); }
    size_t fastListRequests() { return requestsTo("/getjoblist").size(); }
    ui::ViewController* pushedTop() { return rootNav ? rootNav->topViewController() : nullptr; }

    std::shared_ptr<IMBaseViewController> host;
    std::shared_ptr<JobPositionMgrViewController> list;
};

// Fast-hire positions come first, each section a row and its bar; the ordinary list pages by 20.
TEST_F(PositionListTest, FastHireFirstThenPagesOfTwenty) {
    positions->setPositions(kDemoUid, peer::PositionListService::manyPositions(25, http.baseUrl()));
    openList();
    auto& table = *list->positionListTableView;
    EXPECT_EQ(list->title(), "职位管理");
    ASSERT_EQ(list->fastPositionList.size(), 2u);
    ASSERT_EQ(list->positionList.size(), 20u);
    EXPECT_EQ(table.numberOfSections(), 22);
    EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "1");
    EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "ps"), "20");
    EXPECT_EQ(list->currentPageNum, 2);
    ASSERT_TRUE(list->moreLoadFooterView && list->moreLoadFooterView->superview());
    EXPECT_TRUE(dynamic_cast<JobFastPositionMCell*>(table.cellForRowAtIndexPath({0, 0})));
    EXPECT_TRUE(dynamic_cast<JobPositionManagementCell*>(table.cellForRowAtIndexPath({2, 0})));
    EXPECT_EQ(bar(0)->itemArray, (std::vector<std::string>{"候选人", "已约面试", "修改"}));
    EXPECT_EQ(bar(2)->itemArray, (std::vector<std::string>{"简历", "刷新", "修改", "关闭"}));
    EXPECT_EQ(*list->heightForRowAtIndexPath(table, {3, 0}), 75);
    EXPECT_EQ(*list->heightForFooterInSection(table, 3), 50);

    // The second page holds 5: appended, the footer goes.
    list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
    settle();
    EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "2");
    EXPECT_EQ(list->positionList.size(), 25u);
    EXPECT_EQ(list->positionList.back()->jobid, "40025");
    EXPECT_FALSE(list->moreLoadFooterView && list->moreLoadFooterView->superview());

    // A later page without records appends nothing and removes the footer.
    list->currentPageNum = 3;
    list->setMoreLoadTableFooter(table);
    list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
    settle();
    EXPECT_EQ(list->positionList.size(), 25u);
    EXPECT_FALSE(list->moreLoadFooterView && list->moreLoadFooterView->superview());
}

// Both lists empty: the empty view with its publish button; one record in either hides it.
TEST_F(PositionListTest, EmptyViewAndItsPublishButton) {
    positions->setPositions(kDemoUid, "[]");
    fastHire->setFastJobs(kDemoUid, nlohmann::ordered_json::array());
    openList();
    ASSERT_FALSE(list->noDataView->isHidden());
    EXPECT_TRUE(ui::drive::findByText(*list->noDataView, "暂无职位"));
    ASSERT_TRUE(list->noDataView->hasButton());
    EXPECT_EQ(list->noDataView->button().title(ui::StateNormal), "发布职位");
    ui::drive::tap(list->noDataView->button());
    settle();
    EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), 109);

    fastHire->setFastJobs(kDemoUid, nlohmann::ordered_json::array({peer::FastHireService::sampleFastJobs(http.baseUrl())[0]}));
    list->requestData();
    settle();
    EXPECT_TRUE(list->noDataView->isHidden());
}

// The menus arrive as the filter bar; the class menu's rows send "jobclass" 11 or nothing; a
// state row without user data (no "不限" record) changes no filter and reloads the list.
TEST_F(PositionListTest, FiltersChangeTheListRequest) {
    makeVip();
    positions->setStateChoices(
        R"([{"selectid":"-1","selectname":"不限"},{"selectid":"1","selectname":"招聘中"},{"selectid":"0","selectname":"已关闭"}])");
    openList();
    ASSERT_TRUE(list->headView && list->jobFilterMenu);
    ASSERT_EQ(list->menuItems.size(), 3u);
    EXPECT_EQ(list->headView->frame(), ui::Rect(0, 0, ui::Screen::main().bounds().width(), 40.5));
    auto& menu = *list->jobFilterMenu;
    struct Case {
        long column, row;
        const char* key;
        const char* sent;  // "-" when not sent
    } cases[] = {
        {0, 2, "jobclass", "11"}, {0, 0, "jobclass", "-"}, {1, 1, "jobtype", "0"},
        {2, 1, "jobstate", "1"},  {2, 0, "jobstate", "-"}, {2, 2, "jobstate", "0"},
    };
    for (const auto& c : cases) {
        const size_t before = listRequests();
        list->pullDownMenuDidSelectRowAtColumnRow(menu, c.column, c.row);
        settle();
        EXPECT_EQ(listRequests(), before + 1) << c.column << "/" << c.row;
        EXPECT_EQ(sentValue(peer::PositionListService::kListPath, c.key), c.sent) << c.column << "/" << c.row;
        EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "1");
    }

    // Without a "不限" record the state menu shows one row more than its data: the last row
    // reads none, changes no filter and reloads.
    positions->setStateChoices(R"([{"selectid":"1","selectname":"招聘中"},{"selectid":"3","selectname":"审核中"}])");
    list->jobPositionMgrProxy->reqPositionType();
    settle();
    ASSERT_EQ(list->menuItems[2]->rowCount(), 3);
    const size_t before = listRequests();
    list->pullDownMenuDidSelectRowAtColumnRow(menu, 2, 2);
    settle();
    EXPECT_EQ(listRequests(), before + 1);
    EXPECT_EQ(list->positionState, 0u);
    EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "jobstate"), "0");
    EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "jobtype"), "0");
    EXPECT_EQ(list->currentPageNum, 1);
}

// "刷新" marks the refreshed row "今天" without a reload; a reply without ids still says so.
TEST_F(PositionListTest, RefreshMarksTheRowToday) {
    openList();
    ASSERT_EQ(list->positionList.size(), 7u);
    const size_t lists = listRequests();
    tapBar(2, "刷新");
    EXPECT_EQ(sentValue(peer::PositionListService::kOptimizePath, "type"), "0");
    EXPECT_EQ(sentValue(peer::PositionListService::kOptimizePath, "ids"), "30001");
    EXPECT_EQ(list->positionList[0]->updatetime, "今天");
    EXPECT_EQ(positionListHint(), "刷新成功!");
    EXPECT_EQ(listRequests(), lists);

    IMUIUtility::resetForTesting();
    list->menuClickCallBackActionTitle(list->positionList[2], "刷新");  // under review: nothing refreshed
    settle();
    EXPECT_NE(list->positionList[2]->updatetime, "今天");
    EXPECT_EQ(positionListHint(), "刷新成功!");
}

// "关闭" asks first and then reloads with the server's message; the direct close does not ask.
TEST_F(PositionListTest, OnlyTheBarsCloseAsks) {
    openList();
    tapBar(2, "关闭");
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_TRUE(requestsTo(peer::PositionListService::kClosePath).empty());
    const size_t lists = listRequests();
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    settle();
    ASSERT_EQ(requestsTo(peer::PositionListService::kClosePath).size(), 1u);
    EXPECT_EQ(sentValue(peer::PositionListService::kClosePath, "infoid"), "30001");
    EXPECT_EQ(listRequests(), lists + 1);
    EXPECT_EQ(list->positionList[0]->jobstate, 0);
    EXPECT_EQ(bar(2)->itemArray[3], "恢复");
    EXPECT_FALSE(positionListHint().empty());
    ui::drive::advance(2.5);

    // Reopening from the bar does not ask.
    tapBar(2, "恢复");
    EXPECT_EQ(requestsTo(peer::PositionListService::kRecoverPath).size(), 1u);
    EXPECT_EQ(list->positionList[0]->jobstate, 1);

    list->closePositionWithData(list->positionList[6]);
    settle();
    EXPECT_EQ(requestsTo(peer::PositionListService::kClosePath).size(), 2u);
    EXPECT_EQ(sentValue(peer::PositionListService::kClosePath, "infoid"), "30007");

    // A refused change shows the server's message.
    IMUIUtility::resetForTesting();
    list->recoverPositionWithData(list->positionList[0]);
    settle();
    EXPECT_FALSE(positionListHint().empty());
    EXPECT_EQ(list->positionList[0]->jobstate, 1);
}

// "简历" marks the applications seen, pushes the resumes and clears the badge once answered.
TEST_F(PositionListTest, ResumesClearTheBadge) {
    openList();
    auto first = list->positionList[0];
    ASSERT_GT(first->unreadnum.value_or(0), 0);
    tapBar(2, "简历");
    EXPECT_EQ(sentValue(peer::PositionListService::kApplyTimePath, "infoid"), "30001");
    auto* resumes = dynamic_cast<JobPositionResumeViewController*>(pushedTop());
    ASSERT_TRUE(resumes);
    EXPECT_EQ(resumes->positionItem, first);
    EXPECT_EQ(first->unreadnum, 0);
    EXPECT_EQ(list->updateApplyTimePosition, first);
}

// "修改" presents the editor for the position; a save reloads the list's first page.
TEST_F(PositionListTest, EditOpensTheEditor) {
    openList();
    tapBar(2, "修改");
    auto* editor = dynamic_cast<JobEditViewController*>(presentedTop());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->jobPositionMgrVC.lock().get(), static_cast<JobPositionListRefreshing*>(list.get()));
    const size_t lists = listRequests();
    list->currentPageNum = 3;
    editor->jobPositionMgrVC.lock()->refreshTableView();
    settle();
    EXPECT_EQ(listRequests(), lists + 1);
    EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "1");
}

// A row opens the detail, except an ordinary position closed or under review.
TEST_F(PositionListTest, RowsOpenTheDetail) {
    openList();
    auto& table = *list->positionListTableView;
    struct Case {
        int section;
        bool opens;
    } cases[] = {{0, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, false}, {7, false}, {8, true}};
    for (const auto& c : cases) {
        ui::drive::selectRow(table, {c.section, 0});
        settle();
        auto* detail = dynamic_cast<JobPositionDetailViewController*>(pushedTop());
        EXPECT_EQ(detail != nullptr, c.opens) << c.section;
        if (!detail) continue;
        EXPECT_EQ(detail->itemData, list->recordOfSection(c.section));
        EXPECT_EQ(detail->delegate.lock().get(), static_cast<JobPositionDetailDelegate*>(list.get()));
        EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
        rootNav->popToRootViewController(false);
        settle();
    }
    // The bars of closed and reviewed positions still work.
    table.scrollToRowAtIndexPath({4, 0}, ui::TableViewScrollPosition::Top, false);
    tapBar(4, "简历");
    EXPECT_TRUE(dynamic_cast<JobPositionResumeViewController*>(pushedTop()));
}

// The notifications reload the fast-hire positions only.
TEST_F(PositionListTest, InterviewNotificationReloadsFastHireOnly) {
    openList();
    const size_t lists = listRequests(), fast = fastListRequests();
    auto kept = list->positionList;
    for (const char* name : {"RefreshInterviewList", "FastPublishRefreshList"})
        fd::NotificationCenter::defaultCenter().post(name, nullptr);
    settle();
    EXPECT_EQ(fastListRequests(), fast + 2);
    EXPECT_EQ(listRequests(), lists);
    EXPECT_EQ(list->positionList, kept);
}

// The fast-hire bar: candidates (badge cleared), booked interviews, and the service call,
// dialled only with the number's dialling characters.
TEST_F(PositionListTest, FastHireBarActions) {
    openList();
    auto open = list->fastPositionList[0];
    ASSERT_GT(open->unreadnum.value_or(0), 0);
    tapBar(0, "候选人");
    auto* candidates = dynamic_cast<JobCandidateListViewController*>(pushedTop());
    ASSERT_TRUE(candidates);
    EXPECT_EQ(candidates->jid, open->jobid);
    EXPECT_EQ(candidates->jName, open->jobtitle);
    EXPECT_FALSE(candidates->isinvite);
    EXPECT_EQ(open->unreadnum, 0);
    rootNav->popToRootViewController(false);
    settle();

    tapBar(0, "已约面试");
    auto* booked = dynamic_cast<JobCandidateListViewController*>(pushedTop());
    ASSERT_TRUE(booked);
    EXPECT_EQ(booked->isinvite, 1);
    EXPECT_EQ(booked->jid, open->jobid);
    rootNav->popToRootViewController(false);
    settle();

    struct Case {
        std::optional<std::string> phone;
        const char* button;
        std::vector<std::string> opened;
    } cases[] = {
        {"400-820-8820", "拨打", {"tel:400-820-8820"}},
        {"400-820-8820", "取消", {}},
        {"4008&x=<b>;9", "拨打", {"tel:40089"}},
        {"客服", "拨打", {}},
        {std::nullopt, "拨打", {}},
    };
    for (const auto& c : cases) {
        fd::UrlOpener::shared().clear();
        open->kfphone = c.phone;
        list->menuClickCallBackActionTitle(open, "修改");
        ASSERT_TRUE(IMUIUtility::currentAlert());
        ASSERT_TRUE(ui::drive::tapAlertButton(c.button));
        settle();
        EXPECT_EQ(fd::UrlOpener::shared().opened(), c.opened) << c.phone.value_or("none");
    }
}

// The strip moves the filter bar and the list down; its tap goes to the tab; hiding moves
// them back.
TEST_F(PositionListTest, OptimizeStrip) {
    openList();
    auto tab = std::make_shared<PositionListOptimizeRecorder>();
    list->setDelegate(tab);
    const double width = ui::Screen::main().bounds().width();
    const double height = ui::Screen::main().bounds().height() - 64 - 0.5 - 49 - 40;
    EXPECT_EQ(list->positionListTableView->frame(), ui::Rect(0, 40.5, width, height));
    list->showOneOptimize("您的招聘效果可以优化！");
    settle();
    EXPECT_FALSE(list->optimizeBackView->isHidden());
    EXPECT_EQ(list->optimizeLabel->text(), "您的招聘效果可以优化！");
    EXPECT_EQ(list->headView->frame().y(), 44);
    EXPECT_EQ(list->positionListTableView->frame(), ui::Rect(0, 84.5, width, height - 44));
    EXPECT_EQ(list->noDataView->frame(), list->positionListTableView->frame());
    // The invisible button over the strip goes by the strip's text, and follows it.
    EXPECT_EQ(ui::drive::findByAccessibilityLabel(*list->view(), "您的招聘效果可以优化！"), list->optimizeButton.get());
    ui::drive::tap(*list->optimizeButton);
    EXPECT_EQ(tab->taps, 1);
    list->showOneOptimize("持续优化，招聘效果最多提升120％");
    EXPECT_EQ(ui::drive::findByAccessibilityLabel(*list->view(), "持续优化，招聘效果最多提升120％"), list->optimizeButton.get());
    EXPECT_EQ(ui::drive::findByAccessibilityLabel(*list->view(), "您的招聘效果可以优化！"), nullptr);

    // A reload keeps the strip with its text.
    list->reloadListData();
    settle();
    EXPECT_FALSE(list->optimizeBackView->isHidden());
    EXPECT_EQ(list->positionListTableView->frame().y(), 84.5);

    list->hideOneOptimize();
    settle(0.5);
    EXPECT_TRUE(list->optimizeBackView->isHidden());
    EXPECT_EQ(list->headView->frame().y(), 0);
    EXPECT_EQ(list->positionListTableView->frame(), ui::Rect(0, 40.5, width, height));
}

// A column opened and closed leaves the menu in the screen's view; the strip's moves take
// it back into the filter bar, so it stays over the list.
TEST_F(PositionListTest, FilterMenuMovesWithTheStrip) {
    openList();
    auto& menu = *list->jobFilterMenu;
    for (bool show : {true, false, true}) {
        menu.tapMenu({ui::Screen::main().bounds().width() / 4, 20});
        settle();
        ASSERT_TRUE(menu.isShow());
        menu.tapBackGround();
        settle();
        if (show)
            list->showOneOptimize("您的招聘效果可以优化！");
        else
            list->hideOneOptimize();
        settle();
        EXPECT_EQ(menu.superview(), list->headView.get()) << show;
        EXPECT_EQ(ui::drive::frameInWindow(menu).y(), ui::drive::frameInWindow(*list->headView).y()) << show;
        EXPECT_EQ(list->headView->frame().y(), show ? 44 : 0);
    }
}

// A refresh allowance used up offers the recharge over the host.
TEST_F(PositionListTest, RechargeOverTheHost) {
    openList();
    list->PayQvRecharge();
    settle();
    ASSERT_EQ(recharge_record::orders().size(), 1u);
    EXPECT_EQ(recharge_record::orders()[0].productName, "Tessel充值");
    EXPECT_EQ(recharge_record::orders()[0].rechargeType, 12);
    EXPECT_EQ(recharge_record::orders()[0].desc, "立即刷新充值");
    EXPECT_TRUE(recharge_record::orders()[0].edit);
}

// Failures: a failed list ends the indicators with the message; failed filter choices and
// applications-seen marks are silent.
TEST_F(PositionListTest, FailuresShowTheMessageOrStaySilent) {
    http.on("GET", peer::PositionListService::kTypePath, peer::HttpReply::text("", "text/plain", 500));
    http.on("POST", peer::PositionListService::kApplyTimePath, peer::HttpReply::text("", "text/plain", 500));
    openList();
    EXPECT_FALSE(list->headView);
    EXPECT_TRUE(positionListHint().empty()) << positionListHint();
    auto unhosted = std::make_shared<IMBaseViewController>();  // pushes nothing: only the mark is asked
    list->setCurrentViewController(unhosted);
    list->menuClickCallBackActionTitle(list->positionList[0], "简历");
    settle();
    EXPECT_TRUE(positionListHint().empty());
    EXPECT_GT(list->positionList[0]->unreadnum.value_or(0), 0);
    EXPECT_EQ(requestsTo(peer::PositionListService::kApplyTimePath).size(), 1u);

    // A header pull asks for the menus again while none came.
    const size_t types = requestsTo(peer::PositionListService::kTypePath).size();
    http.on("GET", peer::PositionListService::kListPath, peer::HttpReply::text("", "text/plain", 500));
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    settle();
    EXPECT_EQ(requestsTo(peer::PositionListService::kTypePath).size(), types + 1);
    EXPECT_FALSE(positionListHint().empty());
    EXPECT_FALSE(list->reloading);
    EXPECT_EQ(list->positionList.size(), 7u);
}

// With TESSEL_SCREENSHOT_DIR set: the list under the strip with the state filter open, and
// the rows of every state with their bars.
TEST_F(PositionListTest, PictureOfTheListWithAFilterOpen) {
    makeVip();
    openList();
    // Every section, a screen at a time.
    auto& table = *list->positionListTableView;
    const double content = table.contentSize().height;
    int shot = 1;
    for (double offset = 0; offset < content; offset += table.frame().height(), ++shot) {
        table.setContentOffset({0, std::min(offset, std::max(0.0, content - table.frame().height()))});
        window->layoutIfNeeded();
        EXPECT_TRUE(ui::Renderer::render(*window));
        ui::Renderer::saveScreenshotIfRequested(*window, "positions-list-rows-" + std::to_string(shot));
    }
    EXPECT_GE(shot, 3);

    table.setContentOffset({0, 0});
    list->showOneOptimize("您的招聘效果可以优化！");
    settle();
    list->jobFilterMenu->tapMenu({ui::Screen::main().bounds().width() * 5 / 6, 20});
    settle();
    EXPECT_TRUE(list->jobFilterMenu->isShow());
    window->layoutIfNeeded();
    EXPECT_TRUE(ui::Renderer::render(*window));
    ui::Renderer::saveScreenshotIfRequested(*window, "positions-list-filter");
}

namespace {
// A list page as the server sends it: `count` positions on show numbered from `firstId`.
peer::HttpReply positionPage(int64_t firstId, int count) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"jobid", std::to_string(firstId + i)}, {"jobtitle", "职位"}, {"jobstate", 1}, {"infostate", 11}});
    return peer::textEnvelope(0, "", rows);
}

std::vector<int64_t> idRange(int64_t first, int count) {
    std::vector<int64_t> out;
    for (int i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}
}  // namespace

// A footer pull still in flight when the list starts again at page 1: its late page is dropped,
// whether it comes before or after the new first page, and paging goes on from the new list. A
// notification asks for no first page: the late page is asked again and appended.
TEST_F(PositionListTest, ALatePageOfAReplacedListIsDropped) {
    enum class Start { HeaderPull, Filter, Notification };
    const struct Case {
        const char* name;
        Start start;
        bool latePageFirst;  // the old page 2 arrives before the new page 1
        bool latePageFails;
    } cases[] = {
        {"header pull, old page 2 after the new page 1", Start::HeaderPull, false, false},
        {"filter, old page 2 before the new page 1", Start::Filter, true, false},
        {"header pull, old page 2 failing", Start::HeaderPull, false, true},
        {"notification (no new page 1 asked: page 2 asked again)", Start::Notification, false, false},
    };
    auto ids = [this] {
        std::vector<int64_t> out;
        for (const auto& position : list->positionList) out.push_back(position->jobidValue());
        return out;
    };
    auto& loop = fd::RunLoop::main();
    positions->setPositions(kDemoUid, peer::PositionListService::manyPositions(45, http.baseUrl()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openList();
        ASSERT_EQ(list->currentPageNum, 2);
        ASSERT_TRUE(list->moreLoadFooterView && list->jobFilterMenu);

        // The footer asks for page 2; its answer is held.
        auto late = c.latePageFails ? peer::textEnvelope(1, "忙") : positionPage(40021, 20);
        late.hold = true;
        http.enqueue("GET", peer::PositionListService::kListPath, late);
        const size_t before = listRequests();
        list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
        ASSERT_TRUE(loop.runUntil([&] { return listRequests() == before + 1; }));
        EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "2");

        // Meanwhile the list starts again at page 1.
        auto first = positionPage(50001, 20);
        if (c.latePageFirst) first.delaySeconds = 0.3;
        if (c.start != Start::Notification) http.enqueue("GET", peer::PositionListService::kListPath, first);
        if (c.start == Start::HeaderPull)
            list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
        else if (c.start == Start::Filter)
            list->pullDownMenuDidSelectRowAtColumnRow(*list->jobFilterMenu, 0, 1);
        else
            fd::NotificationCenter::defaultCenter().post(JobPositionMgrViewController::kRefreshInterviewNotification,
                                                         nullptr);
        if (c.start != Start::Notification) {
            ASSERT_TRUE(loop.runUntil([&] { return listRequests() == before + 2; }));
            EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "1");
        }
        if (!c.latePageFirst && c.start != Start::Notification) {
            ASSERT_TRUE(loop.runUntil([&] { return !ids().empty() && ids()[0] == 50001; }));
        }
        http.releaseHeld();
        settle();

        EXPECT_FALSE(list->moreLoading);
        EXPECT_EQ(positionListHint(), "");
        if (c.start == Start::Notification) {
            // Page 2 asked again, answered by the service and appended; paging goes on at page 3.
            EXPECT_EQ(listRequests(), before + 2);
            EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "2");
            EXPECT_EQ(ids(), idRange(40001, 40));
            EXPECT_EQ(list->currentPageNum, 3);
        } else {
            EXPECT_EQ(ids(), idRange(50001, 20));
            EXPECT_EQ(list->currentPageNum, 2);
            ASSERT_TRUE(list->moreLoadFooterView && list->moreLoadFooterView->superview());
            // The next pull asks page 2 of the new list and appends it.
            http.enqueue("GET", peer::PositionListService::kListPath, positionPage(50021, 20));
            list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
            settle();
            EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "2");
            EXPECT_EQ(ids(), idRange(50001, 40));
            EXPECT_EQ(list->currentPageNum, 3);
        }
        list->view()->removeFromSuperview();
        list.reset();
        IMUIUtility::hideLoading();
        settle(3);
    }
}

// "RefreshInterviewList" or "FastPublishRefreshList" while the first page of the ordinary list is
// on its way (at the first load, after a filter): that page is asked again with the same filters,
// its answer fills the list and the loading hint ends with it.
TEST_F(PositionListTest, ANotificationDuringAFirstPageAsksItAgain) {
    const struct Case {
        const char* name;
        bool filter;
        const char* notification;
    } cases[] = {
        {"first load, interviews", false, JobPositionMgrViewController::kRefreshInterviewNotification},
        {"state filter, fast publishing", true, JobPositionMgrViewController::kFastPublishNotification},
    };
    makeVip();
    auto& loop = fd::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ids = [this] {
            std::vector<int64_t> out;
            for (const auto& position : list->positionList) out.push_back(position->jobidValue());
            return out;
        };
        auto held = positionPage(60001, 7);
        held.hold = true;
        const size_t before = listRequests(), fastBefore = fastListRequests();
        if (c.filter) {
            openList();
            ASSERT_TRUE(list->jobFilterMenu);
            http.enqueue("GET", peer::PositionListService::kListPath, held);
            list->pullDownMenuDidSelectRowAtColumnRow(*list->jobFilterMenu, 2, 1);
            EXPECT_TRUE(IMUIUtility::loadingView());
        } else {
            http.enqueue("GET", peer::PositionListService::kListPath, held);
            host = showRoot();
            list = JobPositionMgrViewController::create();
            list->setCurrentViewController(host);
            list->view()->setFrame(host->view()->bounds());
            host->view()->addSubview(list->view());
        }
        const size_t asked = c.filter ? before + 2 : before + 1;
        ASSERT_TRUE(loop.runUntil([&] { return listRequests() == asked; }));
        http.enqueue("GET", peer::PositionListService::kListPath, positionPage(70001, 7));
        fd::NotificationCenter::defaultCenter().post(c.notification, nullptr);
        http.releaseHeld();
        settle();

        EXPECT_EQ(listRequests(), asked + 1);
        EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "p"), "1");
        EXPECT_EQ(sentValue(peer::PositionListService::kListPath, "jobstate"), c.filter ? "1" : "-");
        EXPECT_EQ(ids(), idRange(70001, 7));
        EXPECT_FALSE(IMUIUtility::loadingView());
        EXPECT_GT(fastListRequests(), fastBefore);
        EXPECT_TRUE(list->noDataView->isHidden());
        list->view()->removeFromSuperview();
        list.reset();
        settle(3);
    }
}

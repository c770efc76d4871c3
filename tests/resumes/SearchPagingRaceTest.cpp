/*
 * Makes a late second page of an old search compete with the first page of a new one, and checks
 * that the screen keeps the new results alone. The peer holds the old answer until releaseHeld(),
 * which lets a case pick the order of arrival. Resume ids show where a row came from: 1 to 30 and
 * 31 to 60 belong to the old search, 101 onwards to the new one. After both answers are handled, a
 * further pull must continue the new search at page 2.
 */
#include "SearchFixture.h"

#include "net/HttpTransport.h"
#include "resumes/search/JobSearchListEmptyView.h"
#include "resumes/search/JobSearchViewController.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

namespace {

constexpr const char* kRaceSearchPath = "/doduzor/forwarding/searchlist";

// A page of `count` resumes numbered from `firstId`, as the server sends it.
std::string racePage(int count, int firstId) {
    fd::Value rows = fd::Value::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"resumeid", firstId + i}, {"name", "求职者" + std::to_string(firstId + i)}, {"sex", 1}});
    // Returned as text because searchTextReply carries the inner answer as a string.
    return fd::Value{{"resultcode", 0}, {"result", rows}}.dump();
}

}  // namespace

// A footer pull still in flight when a new search starts page 1.
class SearchPagingRaceTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
        // Read before this test opens a search screen, so it counts requests that are not its own.
        leftOver = HttpTransport::shared().runningCount();
    }

    // A search screen showing a full first page (resumes 1 to 30), its menus filled.
    std::shared_ptr<JobSearchViewController> openFull() {
        // Queued before the push, since showing the screen starts the first search.
        http.enqueue("GET", kRaceSearchPath, searchTextReply(racePage(30, 1)));
        auto screen = JobSearchViewController::init();
        nav->pushViewController(screen, true);
        ui::drive::advance(0.5);
        // The menus are waited for too, because one case chooses an age from them.
        EXPECT_TRUE(searchRunUntil([&] { return screen->resumeModelArray.size() == 30 && !screen->ageDic.empty(); }));
        EXPECT_TRUE(allAnswered());
        ui::drive::advance(0.3);
        return screen;
    }
    // Every request this test sent has had its answer handled on the main loop (requests that
    // earlier tests left running are counted out).
    bool allAnswered() const {
        // Uses "at most" because the left-over requests may finish meanwhile and bring the number
        // below the baseline.
        return searchRunUntil([this] { return HttpTransport::shared().runningCount() <= leftOver; });
    }
    size_t searches() const { return searchSent(kRaceSearchPath).size(); }
    std::string lastPageAsked() const {
        auto sent = searchSent(kRaceSearchPath);
        return sent.empty() ? std::string() : sent.back().queryValue("p");
    }
    static std::vector<int64_t> ids(const JobSearchViewController& screen) {
        std::vector<int64_t> out;
        for (const auto& resume : screen.resumeModelArray) out.push_back(resume->resumeid.value_or(0));
        return out;
    }
    static std::vector<int64_t> idsFrom(int64_t first, int count) {
        std::vector<int64_t> out;
        for (int i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    }

    std::shared_ptr<ui::NavigationController> nav;
    size_t leftOver = 0;
};

TEST_F(SearchPagingRaceTest, ALatePageOfAReplacedSearchIsDroppedAndPagingGoesOnFromTheNewFirstPage) {
    enum class Start { Refresh, AgeFilter };
    struct Case {
        const char* name;
        Start start;
        bool latePageFirst;  // the old page 2 arrives before the new page 1
        bool latePageFails;
    };
    const Case cases[] = {
        {"refresh, old page 2 after the new page 1", Start::Refresh, false, false},
        {"age filter, old page 2 before the new page 1", Start::AgeFilter, true, false},
        {"refresh, old page 2 failing after the new page 1", Start::Refresh, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openFull();
        // The number is the page to ask for next, so it is 2 once page 1 is in.
        ASSERT_EQ(screen->currentPageNum, 2);
        ASSERT_TRUE(screen->moreLoadFooterView);

        // The footer asks for page 2 of the first search; its answer is held.
        peer::HttpReply late = c.latePageFails ? peer::HttpReply::json(R"({"respCode":-1,"errMsg":"忙"})")
                                               : searchTextReply(racePage(30, 31));
        late.hold = true;
        http.enqueue("GET", kRaceSearchPath, late);
        const size_t before = searches();
        screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
        // Page 2 must have reached the peer before the next reply is queued; otherwise the new
        // search could receive the held answer.
        ASSERT_TRUE(searchRunUntil([&] { return searches() == before + 1; }));
        EXPECT_EQ(lastPageAsked(), "2");

        // A new search starts page 1 meanwhile.
        peer::HttpReply first = searchTextReply(racePage(30, 101));
        // The delay gives the released old page time to arrive before the new page 1.
        if (c.latePageFirst) first.delaySeconds = 0.3;
        http.enqueue("GET", kRaceSearchPath, first);
        if (c.start == Start::Refresh)
            screen->refreshSearchList();
        else
            screen->pullDownMenuDidSelectRowAtColumnRowUserData(*screen->searchAgeFilterMenu, 0, 2,
                                                                std::any(std::string("26-30岁")));
        ASSERT_TRUE(searchRunUntil([&] { return searches() == before + 2; }));
        EXPECT_EQ(lastPageAsked(), "1");
        if (c.latePageFirst) {
            http.releaseHeld();
            // An id of 101 in front can come from the new page 1 alone: the old list starts with 1
            // and the late page with 31.
            ASSERT_TRUE(searchRunUntil([&] { return !ids(*screen).empty() && ids(*screen)[0] == 101; }));
        } else {
            ASSERT_TRUE(searchRunUntil([&] { return !ids(*screen).empty() && ids(*screen)[0] == 101; }));
            http.releaseHeld();
        }
        // The late answer must have been handled before the checks, or they would pass simply
        // because it was still on its way.
        ASSERT_TRUE(allAnswered());
        ui::drive::advance(0.3);

        // Ids 101 to 130 and nothing else: the late rows were neither appended nor put in place of
        // the new ones.
        EXPECT_EQ(ids(*screen), idsFrom(101, 30));
        // Had the old page been counted, this would be 3 and the next pull would skip a page.
        EXPECT_EQ(screen->currentPageNum, 2);
        EXPECT_TRUE(screen->moreLoadFooterView && screen->moreLoadFooterView->superview());
        EXPECT_FALSE(screen->moreLoading);
        EXPECT_FALSE(screen->emptyView);
        // A late page that fails must stay silent as well, since its search is no longer the one
        // on screen.
        EXPECT_FALSE(IMUIUtility::hintView() && IMUIUtility::hintView()->superview());

        // The next pull asks for page 2 of the new search and appends it.
        http.enqueue("GET", kRaceSearchPath, searchTextReply(racePage(30, 131)));
        screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
        ASSERT_TRUE(searchRunUntil([&] { return screen->resumeModelArray.size() == 60; }));
        EXPECT_EQ(lastPageAsked(), "2");
        // 30 rows from the new page 1 and 30 from its page 2 give 101 to 160 without a gap.
        EXPECT_EQ(ids(*screen), idsFrom(101, 60));
        EXPECT_EQ(screen->currentPageNum, 3);

        nav->popViewController(false);
        ui::drive::advance(2.5);
    }
}

/*
 * Drives the search results screen in a window, with a local HTTP peer answering, and checks its
 * requests, rows, paging, menus, city change and navigation. Each test opens a screen through the
 * fixture, acts on it by touch or by calling its delegate methods, runs the loop until a request
 * or a view shows the effect, and lets the rest settle before checking. The screen shares its
 * keyword, city and guest flag with IMMemMgr, so tests set these before creating it and read them
 * back afterwards. Usage events and requests are compared as differences, since opening a screen
 * already causes some.
 */
#include "SearchFixture.h"

#include "net/report/IMReport.h"
#include "tests/net/UsageEventReading.h"
#include "base/screen/IMTextField.h"
#include "foundation/DateFormatter.h"
#include "foundation/TimeoutFactor.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/search/JobSearchFreshness.h"
#include "resumes/search/JobSearchListEmptyView.h"
#include "resumes/search/JobSearchViewController.h"
#include "hub/support/JobLoginGate.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "widgets/IMBaseViewController.h"

#include <chrono>
#include <future>

namespace {

constexpr const char* kScreenSearchPath = "/doduzor/forwarding/searchlist";
constexpr const char* kScreenAreaPath = "/doduzor/forwarding/targetarea";

// A page of `count` resumes as the server sends it.
std::string screenPage(int count, int firstId = 1) {
    fd::Value rows = fd::Value::array();
    // Ids count up from firstId, so the rows of a second page started at 31 can be told from those
    // of the first.
    for (int i = 0; i < count; ++i)
        rows.push_back({{"resumeid", firstId + i}, {"name", "求职者" + std::to_string(firstId + i)}, {"sex", 1}});
    // With a count of 0 "result" is still there as an empty array, which is a successful page
    // without rows and not a failure.
    return fd::Value{{"resultcode", 0}, {"result", rows}}.dump();
}

// A stand-in for the search home, known by its class name.
class ScreenHomeStub : public IMBaseViewController {
public:
    std::string typeName() const override { return "JobMainSearchViewController"; }
};

// Milliseconds of a day at noon UTC.
int64_t screenNoon(int year, int month, int day) {
    // Years count from 1900 and months from 0, so January 2026 is 126 and 0. timegm reads the
    // fields as UTC, which keeps the dates the same in any time zone.
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = 12;
    return int64_t(timegm(&tm)) * 1000;
}

}  // namespace

class SearchScreenTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        logins = 0;
        // Stands in for the login check: true means the action has to stop for a login. Only calls
        // that ask for the login are counted, so a mere query of the state leaves logins alone.
        JobLoginGate::hook() = [this](bool ask) {
            if (!IMMemMgr::sharedInstance().bFreeLogin) return false;
            logins += ask ? 1 : 0;
            return true;
        };
        root = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        // Lets the new root settle before a test pushes onto it.
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        // The hook is global and holds a pointer to this fixture, so it must go before the fixture
        // does.
        JobLoginGate::hook() = nullptr;
        SearchTest::TearDown();
    }

    // Pushes a search screen for the keyword and waits for its first page.
    std::shared_ptr<JobSearchViewController> open(const std::string& keyword = "") {
        auto screen = JobSearchViewController::init();
        // Set before the push, because opening the screen sends its first search without further
        // action.
        screen->keyWord = keyword;
        IMMemMgr::sharedInstance().searchKeyword = keyword;
        nav->pushViewController(screen, true);
        ui::drive::advance(0.5);
        // Needs a first page with at least one row. A test of empty results therefore opens with
        // rows and refreshes afterwards.
        EXPECT_TRUE(searchRunUntil([&] { return !screen->resumeModelArray.empty(); }));
        settleScreen();
        return screen;
    }
    // Lets replies in flight arrive and the delayed finishes run.
    void settleScreen() {
        // The replies come first, then the clock moves on, so that work the replies put off gets
        // its turn.
        requestsAnswered();
        ui::drive::advance(0.3);
    }
    // A view can exist without being on the screen, so its superview decides, not the pointer.
    bool footerShown(JobSearchViewController& s) { return s.moreLoadFooterView && s.moreLoadFooterView->superview(); }
    bool emptyShown(JobSearchViewController& s) { return s.emptyView && s.emptyView->superview(); }
    std::map<std::string, std::string> lastSearch() {
        auto sent = searchSent(kScreenSearchPath);
        std::map<std::string, std::string> values;
        // No search sent yet gives an empty map, so a lookup yields "" and a wait on a value just
        // goes on.
        if (sent.empty()) return values;
        for (const auto& [k, v] : sent.back().queryPairs()) values[k] = v;
        return values;
    }
    // Recorded events of that name ("type=4": with that field; "type=": with the field at all).
    size_t events(const std::string& name, const std::string& field = "") {
        // Reports still on their way have to reach the peer first, or the count would come out too
        // low.
        settleUsageReports();
        // "type=4" splits into key "type" and value "4". "type=" leaves the value empty, and then
        // only the presence of the key is asked for.
        const size_t eq = field.find('=');
        const std::string key = field.substr(0, eq), value = eq == std::string::npos ? "" : field.substr(eq + 1);
        size_t n = 0;
        // Counts from the very first event, which is why callers take a number before the action
        // and compare with it.
        for (const auto& e : usage_events::since(http, 0)) {
            if (e.value("k", "") != name) continue;
            if (!field.empty() && (!e.contains(key) || (!value.empty() && e.value(key, "") != value))) continue;
            ++n;
        }
        return n;
    }
    // Without a hint this is "", so waits can compare the text without checking for the view.
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    int logins = 0;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SearchScreenTest, OpeningAsksForTheFiltersAndSearchesTheCityOnceItsAreasArrive) {
    const size_t shows = events("tjob_jlmy_jianllby_show");
    auto screen = open("销售");
    EXPECT_EQ(searchSent("/doduzor/forwarding/agelist").size(), 1u);
    EXPECT_EQ(searchSent("/doduzor/forwarding/wordexperlist").size(), 1u);
    ASSERT_EQ(searchSent(kScreenAreaPath).size(), 1u);
    EXPECT_EQ(searchSent(kScreenAreaPath)[0].queryValue("cid"), "1");
    // Exactly one search: the screen does not send one on opening and a second when the areas
    // arrive.
    ASSERT_EQ(searchSent(kScreenSearchPath).size(), 1u);
    auto values = lastSearch();
    // With no district chosen, the city's own id goes out as localid.
    EXPECT_EQ(values["localid"], "1");
    EXPECT_EQ(values["keyword"], "销售");
    EXPECT_EQ(values["age"], "0");
    EXPECT_EQ(values["exper"], "-1");
    EXPECT_EQ(values["p"], "1");
    EXPECT_EQ(values["ps"], "30");
    EXPECT_EQ(values["cateid"], "0");
    EXPECT_EQ(int(screen->resumeModelArray.size()), std::min(30, search->matchCount("销售", 1, 0, -1)));
    EXPECT_EQ(screen->zoonBtn->title(ui::StateNormal), "北京");
    EXPECT_EQ(screen->searchAgeFilterMenu->items().size(), 1u);
    // The peer's list starts with "不限", but the menu's items start with the first real district.
    EXPECT_EQ(screen->searchZoonFilterMenu->items().at(0)->listItemArray.front(), "朝阳");
    // The list begins at 40.5 and fills what is left: 568 - 64 - 40.5 = 463.5 points.
    EXPECT_EQ(screen->mainTabView->frame(), ui::Rect(0, 40.5, 320, 568 - 64 - 40.5));
    EXPECT_EQ(events("tjob_jlmy_jianllby_show"), shows + 1);
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    ui::Renderer::saveScreenshotIfRequested(*window, "resume-search-results");
}

TEST_F(SearchScreenTest, ThirtyRowsKeepTheFooterAndAdvanceThePageTwentyNineDropIt) {
    // 30 is the page size. A full page may have another behind it, so the footer stays and the
    // next page is 2; with 29 rows the end is reached and the number stays at 1.
    for (int count : {30, 29}) {
        SCOPED_TRACE(count);
        http.enqueue("GET", kScreenSearchPath, searchTextReply(screenPage(count)));
        auto screen = open();
        EXPECT_EQ(screen->resumeModelArray.size(), size_t(count));
        EXPECT_EQ(footerShown(*screen), count == 30);
        EXPECT_EQ(screen->currentPageNum, count == 30 ? 2 : 1);
        // Each round needs a fresh screen, since the page number and footer belong to the one just
        // checked.
        nav->popViewController(false);
        ui::drive::advance(0.5);
    }
}

TEST_F(SearchScreenTest, PullingTheFooterAppendsTheNextPageAndALaterPageKeepsTheRows) {
    http.enqueue("GET", kScreenSearchPath, searchTextReply(screenPage(30)));
    auto screen = open();
    ASSERT_TRUE(footerShown(*screen));

    // Page 2 appends.
    http.enqueue("GET", kScreenSearchPath, searchTextReply(screenPage(30, 31)));
    // Called as the footer itself would after a pull, without playing the drag.
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    ASSERT_TRUE(searchRunUntil([&] { return screen->resumeModelArray.size() == 60; }));
    settleScreen();
    EXPECT_EQ(lastSearch()["p"], "2");
    // Row 30 is the first of the new page and has its first id, so the page was added behind the
    // old rows and did not replace them.
    EXPECT_EQ(screen->resumeModelArray[30]->resumeid, 31);
    // currentPageNum is the page to ask for next. Page 2 was full, so it moves on to 3.
    EXPECT_EQ(screen->currentPageNum, 3);
    EXPECT_FALSE(screen->moreLoading);

    // Page 3 fails: the rows and scrolling stay, the footer ends loading and stays for a retry.
    http.enqueue("GET", kScreenSearchPath, peer::HttpReply::json(R"({"respCode":-1,"errMsg":"忙"})"));
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    // The row count does not change on a failure, so the hint is the sign that the reply has been
    // handled.
    ASSERT_TRUE(searchRunUntil([&] { return hint() == "加载失败，请稍后重试"; }));
    settleScreen();
    EXPECT_EQ(screen->resumeModelArray.size(), 60u);
    EXPECT_EQ(screen->mainTabView->numberOfRowsInSection(0), 60);
    EXPECT_TRUE(screen->mainTabView->isScrollEnabled());
    EXPECT_FALSE(emptyShown(*screen));
    EXPECT_FALSE(screen->moreLoading);
    EXPECT_TRUE(footerShown(*screen));
    // The number moves only on success, so the next pull asks for page 3 again and no rows are
    // skipped.
    EXPECT_EQ(screen->currentPageNum, 3);
    ui::drive::advance(2.5);

    // Page 3 again, empty: the footer goes, the rows stay.
    http.enqueue("GET", kScreenSearchPath, searchTextReply(screenPage(0)));
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    ASSERT_TRUE(searchRunUntil([&] { return !footerShown(*screen); }));
    settleScreen();
    // Confirms that the retry asked for the page that failed.
    EXPECT_EQ(lastSearch()["p"], "3");
    EXPECT_EQ(screen->resumeModelArray.size(), 60u);
    // An empty later page ends the list but does not count as an empty result, so neither the
    // empty view nor the scroll lock may appear.
    EXPECT_TRUE(screen->mainTabView->isScrollEnabled());
    EXPECT_FALSE(emptyShown(*screen));
    EXPECT_FALSE(screen->moreLoading);
}

TEST_F(SearchScreenTest, AFirstPageThatFailsOrComesBackEmptyShowsTheEmptyView) {
    auto screen = open();
    const size_t shown = screen->resumeModelArray.size();
    ASSERT_GT(shown, 0u);
    // A successful page with no rows and a refused request are expected to look the same to the
    // user.
    const std::vector<peer::HttpReply> replies = {searchTextReply(screenPage(0)),
                                                  peer::HttpReply::json(R"({"respCode":-1})")};
    for (const auto& reply : replies) {
        http.enqueue("GET", kScreenSearchPath, reply);
        screen->refreshSearchList();
        // In the second round the empty view can still be up from the first, so this wait may end
        // at once. It is settleScreen that makes sure the reply has been handled.
        ASSERT_TRUE(searchRunUntil([&] { return emptyShown(*screen); }));
        settleScreen();
        EXPECT_FALSE(screen->mainTabView->isScrollEnabled());
        EXPECT_EQ(screen->emptyView->frame(), screen->mainTabView->frame());
        EXPECT_TRUE(ui::drive::findByText(*window, JobSearchListEmptyView::kText));
        EXPECT_EQ(screen->resumeModelArray.size(), shown);  // kept under the empty view
        // Failing twice in a row must not stack a second empty view on the first.
        EXPECT_EQ(ui::drive::findAll<JobSearchListEmptyView>(*window).size(), 1u);
    }
    // Rows again: the empty view goes and scrolling returns.
    screen->refreshSearchList();
    // No reply is queued this time, so the peer's own search answers with rows.
    ASSERT_TRUE(searchRunUntil([&] { return !emptyShown(*screen); }));
    EXPECT_TRUE(screen->mainTabView->isScrollEnabled());
}

TEST_F(SearchScreenTest, FreshnessTypesOfTheExamples) {
    struct Case {
        int64_t sortid, servertime;
        std::optional<std::string> type;
    };
    const int64_t jan15 = screenNoon(2026, 1, 15), jan31 = screenNoon(2026, 1, 31);
    // Counted from January 15, an hour later gives "0", two days "1", three days "2", fourteen
    // days "3", February 15 "4" and the day after it "5". January 31 to February 1 is still "0",
    // so crossing into a new month does not by itself raise the type. A sort date later than the
    // server's gives no type at all.
    const Case cases[] = {
        {jan15, jan15 + 3600000, "0"},
        {jan15, screenNoon(2026, 2, 15), "4"},
        {jan15, screenNoon(2026, 2, 16), "5"},
        {jan31, screenNoon(2026, 2, 1), "0"},
        {screenNoon(2026, 1, 20), jan15, std::nullopt},
        {jan15 / 1000, screenNoon(2026, 1, 18), "2"},       // seconds: padded to 13 digits
        {jan15 * 1000 + 123, screenNoon(2026, 1, 17), "1"}, // 16 digits: cut to 13
        {jan15, screenNoon(2026, 1, 29), "3"},
    };
    for (const auto& c : cases) {
        JobResumeModel resume;
        // Brought to 13 digits before comparing: a 10-digit value in seconds gets three zeros, a
        // 16-digit one loses its last three digits. Both of those cases come back to noon on
        // January 15.
        resume.sortid = c.sortid;
        resume.servertime = c.servertime;
        EXPECT_EQ(JobSearchFreshness::type(resume), c.type) << c.sortid << " " << c.servertime;
    }
    // Without a server time the reference is now.
    JobResumeModel fresh;
    // The clock counts in seconds, and sort dates are in milliseconds.
    fresh.sortid = int64_t(fd::clock().now() * 1000);
    EXPECT_EQ(JobSearchFreshness::type(fresh), "0");
}

TEST_F(SearchScreenTest, ARowOpensTheDetailAsReadAndAGuestIsAskedToLogIn) {
    const int64_t jan15 = screenNoon(2026, 1, 15);
    // The first row's dates lie a month apart, which is type "4". The second was sorted after its
    // server time, so it has no type.
    const std::string page = fd::Value{{"resultcode", 0},
                                       {"result",
                                        {{{"resumeid", 7}, {"name", "甲"}, {"sortid", jan15}, {"servertime", screenNoon(2026, 2, 15)}},
                                         {{"resumeid", 8}, {"name", "乙"}, {"sortid", screenNoon(2026, 1, 20)}, {"servertime", jan15}}}}}
                                 .dump();
    http.on("GET", kScreenSearchPath, searchTextReply(page));
    http.on("GET", "/doduzor/forwardingnologin/searchlist", searchTextReply(page));

    // Three counts of one event: whatever its fields, with type 4, and, on the next line, with a
    // type of any value. Together they tell a missing type from a wrong one.
    const size_t taps = events("tjob_jllb_jianllbjldj_click"), typed = events("tjob_jllb_jianllbjldj_click", "type=4");
    const size_t untyped = events("tjob_jllb_jianllbjldj_click", "type=");
    IMMemMgr::sharedInstance().bFreeLogin = true;
    auto guestScreen = open();
    ASSERT_TRUE(ui::drive::selectRow(*guestScreen->mainTabView, {0, 0}));
    ui::drive::advance(0.5);
    // The gate stops the tap early: one login is asked for, no screen opens, the row is not marked
    // as read and no event is recorded.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(nav->topViewController(), guestScreen.get());
    EXPECT_EQ(guestScreen->resumeModelArray[0]->isread.value_or(0), 0);
    EXPECT_EQ(events("tjob_jllb_jianllbjldj_click"), taps);
    nav->popViewController(false);
    ui::drive::advance(0.5);

    IMMemMgr::sharedInstance().bFreeLogin = false;
    auto screen = open();
    ASSERT_TRUE(ui::drive::selectRow(*screen->mainTabView, {0, 0}));
    ui::drive::advance(0.5);
    auto* detail = dynamic_cast<JobResumeDetailViewController*>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The detail is given the list's own resume, the one that is marked as read below.
    EXPECT_EQ(detail->resume, screen->resumeModelArray[0]);
    EXPECT_EQ(detail->type, 1);
    EXPECT_EQ(detail->reportFromType, 110);
    EXPECT_EQ(screen->resumeModelArray[0]->isread, 1);
    EXPECT_EQ(events("tjob_jllb_jianllbjldj_click", "type=4"), typed + 1);
    nav->popViewController(false);
    ui::drive::advance(0.5);
    // A sort date after the server's: no type.
    ASSERT_TRUE(ui::drive::selectRow(*screen->mainTabView, {0, 1}));
    ui::drive::advance(0.5);
    // Both taps made while logged in are recorded, but only the first carries a type, so the count
    // with the field rises by one.
    EXPECT_EQ(events("tjob_jllb_jianllbjldj_click"), taps + 2);
    EXPECT_EQ(events("tjob_jllb_jianllbjldj_click", "type="), untyped + 1);
    EXPECT_EQ(logins, 1);
}

TEST_F(SearchScreenTest, RowsShowTheResumeAndAreReusedOnlyForTheirOwnRow) {
    // One complete resume, one with the fillers "null" and "--", and one with an empty position
    // and no sex.
    const std::string page =
        fd::Value{{"resultcode", 0},
                  {"result",
                   {{{"resumeid", 1}, {"name", "王芳"}, {"sex", 0}, {"age", 24}, {"educational", "大专"},
                     {"experience", "1-3年"}, {"business", "餐饮"}, {"currentposition", "服务员"}, {"isread", 1},
                     {"isTessPushed", 1}},
                    {{"resumeid", 2}, {"name", "李强"}, {"sex", 1}, {"educational", "null"}, {"currentposition", "--"}},
                    {{"resumeid", 3}, {"name", "赵"}, {"currentposition", ""}}}}}
            .dump();
    http.enqueue("GET", kScreenSearchPath, searchTextReply(page));
    auto screen = open();
    ASSERT_EQ(screen->resumeModelArray.size(), 3u);
    struct Row {
        std::string first, second, button;
        bool mark;
    };
    // Unusable parts are left out together with their slash, so the second row shrinks to "男". A
    // missing sex reads as "女", the same as sex 0. A position that is empty or "--" becomes "未填写".
    const Row rows[] = {{"女/24/大专/1-3年/餐饮", "最近职位：服务员", "交谈", true},
                        {"男", "最近职位：未填写", "邀请", false},
                        {"女", "最近职位：未填写", "邀请", false}};
    for (int i = 0; i < 3; ++i) {
        // Asked of the screen directly, so a row gives its cell whether or not it is scrolled into
        // view.
        auto cell = std::dynamic_pointer_cast<JobSearchTableViewCell>(screen->cellForRowAtIndexPath(*screen->mainTabView, {0, i}));
        ASSERT_TRUE(cell);
        // The row number is part of the identifier, so a cell made for one row is never handed to
        // another.
        EXPECT_EQ(cell->reuseIdentifier(), "JobSearchTableViewCell" + std::to_string(i));
        EXPECT_EQ(cell->firstLabel->text(), rows[i].first);
        EXPECT_EQ(cell->secondLabel->text(), rows[i].second);
        EXPECT_EQ(cell->downloadButton->title(ui::StateNormal), rows[i].button);
        EXPECT_EQ(!cell->pushLabel->isHidden(), rows[i].mark);
        EXPECT_EQ(cell->indexPath.row, i);
    }
    EXPECT_EQ(screen->rowHeight, screen->heightForRowAtIndexPath(*screen->mainTabView, {0, 0}));
}

TEST_F(SearchScreenTest, TheKeywordSearchAndTheSearchesFiltersStart) {
    auto screen = open("销售");
    std::vector<std::string> history;
    // Set by the test to record what the screen would pass on to the search history.
    screen->insertSearchHistory = [&](const std::string& k) { history.push_back(k); };
    // The screen holds the field weakly, so it is locked for as long as the test uses it.
    auto field = screen->searchTf.lock();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "销售");

    // An empty keyword is refused.
    field->setText("");
    // Reports the change by hand, as the field would after an edit, so that the screen takes over
    // the empty text.
    screen->tfValueChange(*field);
    const size_t sent = searchSent(kScreenSearchPath).size();
    screen->clickSearch();
    EXPECT_EQ(hint(), "搜索关键词不能为空!");
    // Gives a search sent by mistake time to arrive before the count is compared.
    settleScreen();
    EXPECT_EQ(searchSent(kScreenSearchPath).size(), sent);

    // Filters search with "" then.
    screen->pullDownMenuDidSelectRowAtColumnRowUserData(*screen->searchAgeFilterMenu, 0, 2, std::any(std::string("26-30岁")));
    // Only the search button refuses an empty keyword. Choosing a filter searches with it as it
    // is.
    ASSERT_TRUE(searchRunUntil([&] { return searchSent(kScreenSearchPath).size() == sent + 1; }));
    EXPECT_EQ(lastSearch()["keyword"], "");
    EXPECT_EQ(lastSearch()["age"], "2");
    EXPECT_EQ(screen->ageId, "2");
    settleScreen();
    ui::drive::advance(2.5);

    // Blanks are a usable keyword, typed and searched by the return key.
    ui::drive::type(*field, "  ");
    EXPECT_EQ(screen->keyWord, "  ");
    EXPECT_TRUE(screen->textFieldShouldReturn(*field));
    // Two blanks pass the check, so it looks for an empty text and does not trim. They are sent
    // unchanged too.
    ASSERT_TRUE(searchRunUntil([&] { return searchSent(kScreenSearchPath).size() == sent + 2; }));
    EXPECT_EQ(lastSearch()["keyword"], "  ");
    EXPECT_EQ(lastSearch()["age"], "2");
    EXPECT_EQ(lastSearch()["p"], "1");
    // One entry: neither the refused search nor the one started by the filter reached the history.
    EXPECT_EQ(history, std::vector<std::string>{"  "});
    EXPECT_EQ(IMMemMgr::sharedInstance().searchKeyword, "  ");
    settleScreen();

    // The refresh notification searches page 1 again.
    fd::NotificationCenter::defaultCenter().post(JobSearchViewController::kRefreshNotification, nullptr);
    // The count goes up by one at each step, so no earlier step has sent an extra search.
    ASSERT_TRUE(searchRunUntil([&] { return searchSent(kScreenSearchPath).size() == sent + 3; }));
    EXPECT_EQ(lastSearch()["p"], "1");
}

TEST_F(SearchScreenTest, MenusChooseByTheirEntriesAndTheNoLimitRow) {
    auto screen = open();
    const size_t ageClicks = events("tjob_fjqzz_sjllb_age_click");
    auto& ageMenu = *screen->searchAgeFilterMenu;
    // Through the bar: the age column's list, then its second entry after "不限".
    ageMenu.tapMenu(ui::Point(40, 20));
    ui::drive::advance(0.5);
    ASSERT_TRUE(ageMenu.isShow());
    const size_t sent = searchSent(kScreenSearchPath).size();
    // Row 0 is "不限", so row 2 is the second age range and its id is 2.
    ASSERT_TRUE(ui::drive::selectRow(*ageMenu.tableView(), {0, 2}));
    ASSERT_TRUE(searchRunUntil([&] { return searchSent(kScreenSearchPath).size() == sent + 1; }));
    EXPECT_EQ(lastSearch()["age"], "2");
    EXPECT_EQ(events("tjob_fjqzz_sjllb_age_click"), ageClicks + 1);
    settleScreen();

    struct Case {
        int tag;
        std::any data;
        std::string key, value;
    };
    // The filters build on each other from case to case. An empty std::any stands for "不限": for
    // the district this falls back to city 1, and for the experience it sends 0, not the -1 of a
    // new screen.
    const Case cases[] = {
        {JobSearchViewController::kExperMenuTag, std::string("3-5年"), "exper", "3"},
        {JobSearchViewController::kZoonMenuTag, std::string("海淀"), "localid", "1143"},
        {JobSearchViewController::kZoonMenuTag, std::any(), "localid", "1"},  // "不限" is 0: the whole city
        {JobSearchViewController::kExperMenuTag, std::any(), "exper", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value);
        IMPullDownMenu& menu = c.tag == JobSearchViewController::kZoonMenuTag ? *screen->searchZoonFilterMenu
                                                                               : *screen->searchExperFilterMenu;
        const size_t before = searchSent(kScreenSearchPath).size();
        // The row passed is 1 in each case, so the entry can be recognised only by its text or by
        // the lack of one.
        screen->pullDownMenuDidSelectRowAtColumnRowUserData(menu, 0, 1, c.data);
        ASSERT_TRUE(searchRunUntil([&] { return searchSent(kScreenSearchPath).size() == before + 1; }));
        EXPECT_EQ(lastSearch()[c.key], c.value);
        // The age chosen at the start has to survive changes in the other two menus.
        EXPECT_EQ(lastSearch()["age"], "2");
        EXPECT_EQ(lastSearch()["p"], "1");
        settleScreen();
    }
    // An entry the menu's dictionary does not know is ignored.
    const size_t before = searchSent(kScreenSearchPath).size();
    screen->pullDownMenuDidSelectRowAtColumnRowUserData(*screen->searchZoonFilterMenu, 0, 1, std::any(std::string("外滩")));
    // A wait for something that must not happen: the count is compared once a stray search would
    // have arrived.
    settleScreen();
    EXPECT_EQ(searchSent(kScreenSearchPath).size(), before);
}

TEST_F(SearchScreenTest, ANewCityKeepsAgeAndExperienceAndAnEarlierCitysAreasApplyTheirCity) {
    auto screen = open();
    // Written straight into the fields. The district is set as well, to show that it does not
    // survive the change of city.
    screen->ageId = "1";
    screen->experId = "2";
    screen->countryZoonId = "1142";

    screen->selectCityWithIdCityName("2", "上海");
    ASSERT_TRUE(searchRunUntil([&] { return lastSearch()["localid"] == "2"; }));
    settleScreen();
    EXPECT_EQ(lastSearch()["age"], "1");
    EXPECT_EQ(lastSearch()["exper"], "2");
    // A district belongs to its city, so it is dropped, while age and experience apply anywhere
    // and stay.
    EXPECT_FALSE(screen->countryZoonId);
    EXPECT_EQ(screen->cityId, "2");
    EXPECT_EQ(screen->zoonBtn->title(ui::StateNormal), "上海");
    EXPECT_EQ(IMMemMgr::sharedInstance().searchPageSelectedCityId, 2);
    EXPECT_EQ(IMMemMgr::sharedInstance().searchPageSelectedCityName, "上海");
    EXPECT_EQ(screen->searchZoonFilterMenu->items().at(0)->listItemArray.front(), "浦东");

    // The areas of 79 come late, after those of 122: the search ends on 79, its own city.
    auto gate = std::make_shared<std::promise<void>>();
    // A shared_future can be copied, and the handler that captures it must be copyable; a plain
    // future is not.
    std::shared_future<void> opened = gate->get_future().share();
    http.onHandler("GET", kScreenAreaPath, [opened](const peer::HttpExchange& request) {
        const std::string cid = request.queryValue("cid");
        if (cid == "79") {
            // Holds back the reply for 79 until the test opens the gate. The limit keeps a failing
            // test from blocking the peer for good.
            opened.wait_for(std::chrono::duration<double>(fd::scaledTimeout(5)));
            return searchTextReply(R"({"resultcode":0,"result":[{"districtname":"南山","districtid":7901}]})");
        }
        return searchTextReply(R"({"resultcode":0,"result":[{"districtname":"西湖","districtid":12201},)"
                               R"({"districtname":"滨江","districtid":12202}]})");
    });
    screen->selectCityWithIdCityName("79", "深圳市南山区");
    // The six characters are too long for the button and are cut to the first three and dots.
    EXPECT_EQ(screen->zoonBtn->title(ui::StateNormal), "深圳市...");
    screen->selectCityWithIdCityName("122", "杭州");
    // Kept in a variable and asserted only after the gate is open. A failed assert at this point
    // would leave the test with the handler still waiting.
    const bool early = searchRunUntil([&] { return lastSearch()["localid"] == "122"; });
    gate->set_value();
    ASSERT_TRUE(early);
    settleScreen();
    // The late areas bring their own city with them, so the search that follows is for 79 although
    // 122 was chosen last.
    ASSERT_TRUE(searchRunUntil([&] { return lastSearch()["localid"] == "79"; }));
    settleScreen();
    EXPECT_EQ(screen->cityId, "79");
    // 上海's districts are gone, while both replies have added theirs in order of arrival: the two
    // of 122, then the one of 79.
    EXPECT_EQ(screen->passDataNameArray, (std::vector<std::string>{"西湖", "滨江", "南山"}));

    // Areas that cannot be fetched: a hint, no search, the list as it was.
    const size_t before = searchSent(kScreenSearchPath).size();
    // A valid reply without a single district is treated like a failed one.
    http.enqueue("GET", kScreenAreaPath, searchTextReply(R"({"resultcode":0,"result":[]})"));
    screen->selectCityWithIdCityName("", "某地");
    ASSERT_TRUE(searchRunUntil([&] { return hint() == "获取城市列表失败"; }));
    settleScreen();
    EXPECT_EQ(searchSent(kScreenSearchPath).size(), before);
    // An empty city id is sent as "1".
    EXPECT_EQ(searchSent(kScreenAreaPath).back().queryValue("cid"), "1");
    // The chosen name is remembered even though its areas could not be fetched.
    EXPECT_EQ(IMMemMgr::sharedInstance().searchPageSelectedCityName, "某地");
}

TEST_F(SearchScreenTest, TheCityButtonOpensTheChooserWhichSwitchesTheCity) {
    // Set before the screen opens, since the chooser is expected to show it as the located city.
    IMMemMgr::sharedInstance().locatedCity = std::string("天津");
    const size_t cityClicks = events("tjob_fjqzz_sjllb_city_click");
    auto screen = open();
    ASSERT_TRUE(ui::drive::tap(*screen->zoonBtn));
    ui::drive::advance(0.5);
    auto* chooser = dynamic_cast<IMPubChooseCityViewController*>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->locatedCityName, "天津");
    EXPECT_EQ(events("tjob_fjqzz_sjllb_city_click"), cityClicks + 1);
    // The name comes first and the id second, the other way round from selectCityWithIdCityName.
    chooser->chooseLocatedCityCityId("上海", "2");
    ASSERT_TRUE(searchRunUntil([&] { return lastSearch()["localid"] == "2"; }));
    settleScreen();
    // Choosing also closes the chooser, so the search screen is on top again.
    EXPECT_EQ(nav->topViewController(), screen.get());
}

TEST_F(SearchScreenTest, ACreatedScreenTakesTheRememberedCity) {
    auto& mem = IMMemMgr::sharedInstance();
    mem.cityId = std::string("79");
    mem.cityName = std::string("深圳");
    // Nothing has been chosen on the search page yet, so the general city is used, and creating
    // the screen records it as the page's choice.
    auto first = JobSearchViewController::init();
    EXPECT_EQ(first->cityId, "79");
    EXPECT_EQ(first->cityName, "深圳");
    EXPECT_EQ(mem.searchPageSelectedCityId, 79);
    EXPECT_EQ(mem.searchPageSelectedCityName, "深圳");
    mem.searchPageSelectedCityId = 2;
    mem.searchPageSelectedCityName = std::string("上海");
    // mem.cityId is still 79 here, so this shows that the page's own choice goes before the
    // general city.
    auto second = JobSearchViewController::init();
    EXPECT_EQ(second->cityId, "2");
    EXPECT_EQ(second->cityName, "上海");
    mem.resetForTesting();
    // With neither remembered, the screen falls back to city 1.
    auto third = JobSearchViewController::init();
    EXPECT_EQ(third->cityId, "1");
    EXPECT_EQ(third->cityName, "北京");
}

TEST_F(SearchScreenTest, BackLeavesTheSearchHomeToo) {
    struct Case {
        bool homeAboveRoot;
        std::string topAfter;
    };
    for (bool homeAboveRoot : {true, false}) {
        SCOPED_TRACE(homeAboveRoot);
        auto home = std::make_shared<ScreenHomeStub>();
        auto screen = JobSearchViewController::init();
        std::shared_ptr<ui::NavigationController> stack;
        // With the home above another screen, going back passes over it and ends at the root. When
        // the home is itself the root there is nothing below it, so it is what remains.
        if (homeAboveRoot) {
            stack = std::make_shared<ui::NavigationController>(root);
            stack->pushViewController(home, false);
        } else {
            stack = std::make_shared<ui::NavigationController>(home);
        }
        window->setRootViewController(stack);
        stack->pushViewController(screen, false);
        ui::drive::advance(0.5);
        settleScreen();
        screen->backAction();
        ui::drive::advance(1);
        // The cast gives both branches of the conditional one type; two unrelated pointer classes
        // would not compile.
        EXPECT_EQ(stack->topViewController(), homeAboveRoot ? static_cast<ui::ViewController*>(root.get()) : home.get());
    }
}

TEST_F(SearchScreenTest, TheKeyboardDimsTheListUntilItHides) {
    auto screen = open();
    // A menu is opened first, so that the keyboard has one to close.
    screen->searchZoonFilterMenu->tapMenu(ui::Point(40, 20));
    ui::drive::advance(0.5);
    ASSERT_TRUE(screen->searchZoonFilterMenu->isShow());
    auto field = screen->searchTf.lock();
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::drive::advance(0.5);
    ASSERT_TRUE(screen->keyboardBgView && screen->keyboardBgView->superview());
    EXPECT_FALSE(screen->searchZoonFilterMenu->isShow());
    // Covers the list from under the 40-point bar down to the keyboard's 216 points: 568 - 64 -
    // 216 - 40 = 248.
    EXPECT_EQ(screen->keyboardBgView->frame(), ui::Rect(0, 40, 320, 568 - 64 - 216 - 40));
    EXPECT_EQ(screen->keyboardBgView->alpha(), 0.5);
    // A tap on it ends the typing, which takes it away.
    ASSERT_TRUE(ui::drive::tap(*screen->keyboardBgView));
    ui::drive::advance(0.5);
    EXPECT_FALSE(field->isFirstResponder());
    // The view is only taken off the screen and the object stays, so the superview is checked and
    // not the pointer.
    EXPECT_FALSE(screen->keyboardBgView->superview());
    // Opening a menu ends the typing too.
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::drive::advance(0.5);
    // The keyboard and the menus exclude each other both ways: the first half showed the field
    // closing a menu, and here a menu takes the focus from the field.
    screen->searchAgeFilterMenu->tapMenu(ui::Point(40, 20));
    ui::drive::advance(0.5);
    EXPECT_FALSE(field->isFirstResponder());
}

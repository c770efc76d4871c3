/*
 * Drives the search home page with taps, typed text, simulated locations and scripted peer
 * replies, then reads back labels, usage events, the shared user state and the requests the peer
 * received. A page opens, asks for its quota and a location, and passes its keyword and city on to
 * the search screen it pushes. City and keyword live both on the page and in IMMemMgr, so the
 * tests compare the two. Answers are handled on the main loop, so a check on their effect has to
 * come after a wait.
 */
#include "HomeFixture.h"

#include "resumes/search/home/JobMainSearchAboveView.h"
#include "resumes/search/home/JobMainSearchBottomView.h"
#include "resumes/search/home/JobMainSearchHistoryView.h"
#include "resumes/search/home/JobMainSearchMiddleView.h"

#include "posting/screens/IMPubChooseCityViewController.h"

namespace {
constexpr const char* kHomeRemainsPath = "/doduzor/forwarding/getremains";

// Order is caption, value, caption, value. Index 1 is therefore the gift points number, which the
// quota test polls to learn that the answer has been shown.
std::vector<std::string> homeQuotaTexts(const JobMainSearchAboveView& above) {
    return {above.pointNumShowLb->text(), above.pointNumLb->text(), above.leftMoneyShowLb->text(),
            above.leftMoneyLb->text()};
}
}  // namespace

TEST_F(HomeTest, OpeningAsksTheQuotaAndShowsUsablePointsOnlyWhenThereAreSome) {
    struct Case {
        int64_t resumeremain;
        std::vector<std::string> shown;
    };
    // The first pair shows 3 in both rows. The second pair depends on resumeremain: with 0 it
    // shows the money, "36.50" plus the unit, and with 5 it changes its caption and shows "5"
    // without a unit.
    const Case cases[] = {
        {0, {"赠送简历点数：", "3", "剩余推广金额：", "36.50元"}},
        {5, {"赠送简历点数：", "3", "可用简历点数：", "5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resumeremain);
        search->setRemains(700, {3, c.resumeremain, "36.50"});
        // The peer keeps the requests of earlier rounds, so the round checks for one more than
        // this count and not for a fixed number.
        const size_t asked = searchSent(kHomeRemainsPath).size();
        auto home = std::make_shared<JobMainSearchViewController>();
        home->setCurrentViewController(invite);
        home->view();
        EXPECT_EQ(home->title(), "简历搜索");
        // The main loop has not run since view(), so the answer cannot have been handled yet and
        // the placeholders are still showing.
        EXPECT_EQ(homeQuotaTexts(*home->aboveView),
                  (std::vector<std::string>{"赠送简历点数：", "0", "剩余推广金额：", "0元"}));
        // Both rows grant 3 gift points, so the change from "0" to "3" marks the answer in either
        // round.
        ASSERT_TRUE(searchRunUntil([&] { return homeQuotaTexts(*home->aboveView)[1] == "3"; }));
        EXPECT_EQ(homeQuotaTexts(*home->aboveView), c.shown);
        EXPECT_EQ(searchSent(kHomeRemainsPath).size(), asked + 1);
    }
    // One show event for the page opened in each of the two rounds.
    EXPECT_EQ(homeEvents("tjob_jlss_jianlssy_show"), 2u);
    EXPECT_EQ(homeHint(), "");
}

TEST_F(HomeTest, AFailedQuotaHintsALoggedInUserAndNeverAGuest) {
    for (bool guest : {false, true}) {
        SCOPED_TRACE(guest ? "guest" : "logged in");
        // The logged-in round ends with a hint showing, while the guest round expects none, so the
        // UI state is reset before each round.
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().bFreeLogin = guest;
        // The outer respCode is 0 here, because searchTextReply sets it; the failure sits in the
        // inner resultcode of -1. The page has to look inside respData to notice it.
        http.enqueue("GET", kHomeRemainsPath, searchTextReply(R"({"resultcode":-1,"resultmsg":"忙"})"));
        const size_t before = searchSent(kHomeRemainsPath).size();
        auto home = std::make_shared<JobMainSearchViewController>();
        home->setCurrentViewController(invite);
        home->view();
        // A higher count means just that the peer has received the request. The wait on the next
        // line lets the answer be handled; without it the guest round could find no hint merely
        // because it looked too early.
        ASSERT_TRUE(searchRunUntil([&] { return searchSent(kHomeRemainsPath).size() > before; }));
        ASSERT_TRUE(requestsAnswered());
        EXPECT_EQ(homeHint(), guest ? "" : JobMainSearchViewController::kQuotaFailedHint);
        EXPECT_EQ(homeQuotaTexts(*home->aboveView),
                  (std::vector<std::string>{"赠送简历点数：", "0", "剩余推广金额：", "0元"}));
    }
}

TEST_F(HomeTest, TheGpsCityGoesToTheButtonTheUserStateAndThePage) {
    // The id is the first element of the city array and the name the third: "2" and "上海" are what
    // the checks below expect.
    homeMapAnswers(31.2, 121.5, R"({"result":{"city":["2","sh","上海"],"area":["","",""],"buss":["","",""]}})");
    auto home = homeOpened();
    ASSERT_TRUE(home);
    // The indicator runs from opening until a location has been turned into a city, so it must
    // still be moving before reportLocation.
    EXPECT_TRUE(home->middleView->indicatorView->isAnimating());
    fd::LocationServiceSimulator::shared().reportLocation(31.2, 121.5);
    ASSERT_TRUE(searchRunUntil([&] { return home->middleView->zoonBtn->currentTitle() == "上海"; }));
    EXPECT_FALSE(home->middleView->indicatorView->isAnimating());
    EXPECT_EQ(IMMemMgr::sharedInstance().cityId, std::optional<std::string>("2"));
    EXPECT_EQ(IMMemMgr::sharedInstance().cityName, std::optional<std::string>("上海"));
    EXPECT_EQ(home->cityId, "2");
    EXPECT_EQ(home->cityName, "上海");
}

// A failure to locate (location services off) and a failed lookup both stop the indicator and
// say so on the button.
TEST_F(HomeTest, AFailureToLocateOrAFailedLookupSaysSoOnTheButton) {
    auto home = homeOpened();
    auto& middle = *home->middleView;
    fd::LocationServiceSimulator::shared().reportFailure(1);
    requestsAnswered();
    EXPECT_FALSE(middle.indicatorView->isAnimating());
    EXPECT_EQ(middle.zoonBtn->currentTitle(), "定位失败");

    // The first failure left the same title and a stopped indicator. Both are put back by hand,
    // otherwise the second half would pass on what the first half left behind.
    middle.zoonBtn->setTitle("");
    middle.indicatorView->startAnimating();
    // Here locating succeeds and the lookup fails: the result is an empty array where a city
    // object is expected.
    homeMapAnswers(30.5, 114.3, R"({"result":[]})");
    home->getCityInfoToolObj->obtainCityCoordinate();
    fd::LocationServiceSimulator::shared().reportLocation(30.5, 114.3);
    ASSERT_TRUE(searchRunUntil([&] { return !middle.indicatorView->isAnimating(); }));
    EXPECT_EQ(middle.zoonBtn->currentTitle(), "定位失败");
    // Neither failure may leave a city name in the user state.
    EXPECT_FALSE(IMMemMgr::sharedInstance().cityName.has_value());
}

TEST_F(HomeTest, SearchesOpenTheSearchScreenAndKeepUsableWordsAsRecentSearchesNewestFirst) {
    auto home = homeOpened();
    ASSERT_TRUE(home);
    // With no recent searches the history view is hidden and takes no height, which makes 174 the
    // resting position of the bottom view.
    EXPECT_TRUE(home->historyView->isHidden());
    EXPECT_EQ(home->historyView->searchHeight(), 0);
    const double bottomTop = home->bottomView->frame().y();
    EXPECT_EQ(bottomTop, 174);
    EXPECT_EQ(home->bottomView->frame().height(), 40 + 4 * 45);
    // The content ends 11 below the bottom view: 174 + 220 + 11 = 405, where 220 is the 40 + 4 *
    // 45 checked above.
    EXPECT_EQ(home->mainScrollView->contentSize().height, bottomTop + 220 + 11);

    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*home->bottomView, "销售")));
    auto screen = homeSearchOpened();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->keyWord, "销售");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed);
    // The search screen refers back to the page through a weak pointer, hence lock().
    EXPECT_EQ(screen->jobMainSearchVC.lock(), home);
    EXPECT_EQ(homeEvents("tjob_fjqzz_sjl_rmbq_click"), 1u);
    EXPECT_EQ(homeEvents("tjob_jlss_remjl_click", "type", "销售"), 1u);
    EXPECT_EQ(IMMemMgr::sharedInstance().searchKeyword, std::optional<std::string>("销售"));
    EXPECT_FALSE(home->historyView->isHidden());
    // The history view now has a height, and the bottom view moves down by exactly that much.
    EXPECT_EQ(home->bottomView->frame().y(), bottomTop + home->historyView->searchHeight());

    // Nothing usable in the field: the keyword is empty and the history stays.
    for (const char* typed : {"", "null", "NULL", "(null)"}) {
        // The words "null", "NULL" and "(null)" count as nothing typed, the same as an empty
        // field.
        home->middleView->searchTf->setText(typed);
        ASSERT_TRUE(ui::drive::tap(*home->middleView->searchBtn));
        auto opened = homeSearchOpened();
        ASSERT_TRUE(opened) << typed;
        EXPECT_EQ(opened->keyWord, "") << typed;
        EXPECT_EQ(IMMemMgr::sharedInstance().searchKeyword, std::optional<std::string>("")) << typed;
    }
    EXPECT_EQ(homeEvents("tjob_jlss_sousjlan_click"), 4u);
    // The page's own search event is still sent for an empty keyword, once for each of the four
    // texts.
    EXPECT_EQ(homeEvents("tjob_jlss_remjl_click", "type", ""), 4u);
    EXPECT_EQ(JobSearchHistoryManager().get_SearchHistoryData(), std::vector<std::string>{"销售"});

    // The field's return key searches too.
    home->middleView->searchTf->setText("");
    // The field was just cleared because it still held "(null)" from the loop. Tapping gives it
    // focus, so the text arrives as keyboard input and return has an editing session to end.
    ASSERT_TRUE(ui::drive::tap(*home->middleView->searchTf));
    ui::drive::type(*home->middleView->searchTf, "客服");
    home->middleView->searchTf->pressReturn();
    EXPECT_FALSE(home->middleView->searchTf->isEditing());
    ASSERT_TRUE(homeSearchOpened());
    EXPECT_EQ(JobSearchHistoryManager().get_SearchHistoryData(), (std::vector<std::string>{"客服", "销售"}));

    // An entry searches again without the page's own event and comes to the front.
    const size_t pageEvents = homeEvents("tjob_jlss_remjl_click");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*home->historyView, "销售")));
    ASSERT_TRUE(homeSearchOpened());
    EXPECT_EQ(homeEvents("tjob_fjqzz_sjl_zjbq_click"), 1u);
    EXPECT_EQ(homeEvents("tjob_jlss_remjl_click"), pageEvents);
    // The repeated word is moved, not added a second time: 客服, 销售 becomes 销售, 客服.
    EXPECT_EQ(JobSearchHistoryManager().get_SearchHistoryData(), (std::vector<std::string>{"销售", "客服"}));

    for (const char* word : {"司机", "文员"}) {
        ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*home->bottomView, word)));
        ASSERT_TRUE(homeSearchOpened());
    }
    EXPECT_EQ(JobSearchHistoryManager().get_SearchHistoryData(), (std::vector<std::string>{"文员", "司机", "销售", "客服"}));
    // Four words are stored but the view has three buttons, starting with the newest.
    EXPECT_EQ(home->historyView->entryButtons.size(), 3u);
    EXPECT_EQ(home->historyView->entryButtons.front()->currentTitle(), "文员");
}

// A search goes to the city the button shows: the located one, then the one chosen here, which a
// later located city does not replace; the results' filter bar reads it.
TEST_F(HomeTest, SearchesGoToTheCityTheButtonShows) {
    homeMapAnswers(31.2, 121.5, R"({"result":{"city":["2","sh","上海"],"area":["","",""],"buss":["","",""]}})");
    auto home = homeOpened();
    fd::LocationServiceSimulator::shared().reportLocation(31.2, 121.5);
    ASSERT_TRUE(searchRunUntil([&] { return home->middleView->zoonBtn->currentTitle() == "上海"; }));
    // This local name hides the fixture's search service within the test. It uses EXPECT because a
    // lambda that returns a value cannot contain gtest's ASSERT macros; the caller asserts on the
    // result.
    auto search = [&](const char* word) {
        EXPECT_TRUE(ui::drive::tap(*ui::drive::findByText(*home->bottomView, word)));
        return homeSearchOpened();
    };
    auto first = search("导购");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cityId, "2");
    EXPECT_EQ(first->cityName, "上海");
    ASSERT_TRUE(first->zoonBtn);
    EXPECT_EQ(first->zoonBtn->currentTitle(), "上海");
    ASSERT_FALSE(searchSent("/doduzor/forwarding/searchlist").empty());
    // The city id travels as localid, so the choice affects the query as well as the title.
    EXPECT_EQ(searchSent("/doduzor/forwarding/searchlist").back().queryValue("localid"), "2");

    // Mind the argument order: this call takes the id first, the next one the name first. The
    // second call plays a location that arrives after the user has chosen, and 广州 must stay.
    home->selectCityWithIdCityName("3", "广州");
    home->obtainGPSCityInfoWithCityNameCityId("上海", "2");
    EXPECT_EQ(home->middleView->zoonBtn->currentTitle(), "广州");
    // Two searches in a row show that the chosen city is not used up by the first.
    for (const char* word : {"人事", "技工"}) {
        auto later = search(word);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->cityId, "3") << word;
        EXPECT_EQ(later->cityName, "广州") << word;
        EXPECT_EQ(later->zoonBtn->currentTitle(), "广州") << word;
    }
}

TEST_F(HomeTest, ATypedKeywordReachesThePeerDecodedOnceOnBothPaths) {
    auto home = homeOpened();
    for (bool guest : {false, true}) {
        SCOPED_TRACE(guest ? "guest" : "logged in");
        IMMemMgr::sharedInstance().bFreeLogin = guest;
        const std::string path = guest ? "/doduzor/forwardingnologin/searchlist" : "/doduzor/forwarding/searchlist";
        // The space and the ampersand make this a test of escaping: left unescaped, the ampersand
        // would end the parameter early, and escaped twice, the peer would read percent signs.
        home->middleView->searchTf->setText("销售 A&B");
        ASSERT_TRUE(ui::drive::tap(*home->middleView->searchBtn));
        ui::drive::advance(0.5);
        ASSERT_TRUE(searchRunUntil([&] { return !searchSent(path).empty() && !IMUIUtility::loadingView(); }));
        ui::drive::advance(0.5);
        const auto sent = searchSent(path).back();
        EXPECT_EQ(sent.queryValue("keyword"), "销售 A&B");
        // No city has been located or chosen in this test, so the request carries the id "1".
        EXPECT_EQ(sent.queryValue("localid"), "1");
        // Returns to the home page so that the next round can tap its search button again.
        nav->popToRootViewController(false);
        ui::drive::advance(0.1);
    }
}

TEST_F(HomeTest, TheCityButtonOpensTheChooserAndItsCityBecomesThePagesAndTheUsers) {
    IMMemMgr::sharedInstance().locatedCity = std::string("上海");
    auto home = homeOpened();
    ASSERT_TRUE(ui::drive::tap(*home->middleView->zoonBtn));
    ui::drive::advance(0.5);
    auto* chooser = dynamic_cast<IMPubChooseCityViewController*>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->locatedCityName, "上海");
    EXPECT_TRUE(chooser->hidesBottomBarWhenPushed);
    // Name first, then id. The chooser is expected to close itself afterwards, which leaves the
    // root page on top.
    chooser->chooseLocatedCityCityId("广州", "3");
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), invite.get());
    EXPECT_EQ(home->cityId, "3");
    EXPECT_EQ(home->cityName, "广州");
    EXPECT_EQ(IMMemMgr::sharedInstance().cityId, std::optional<std::string>("3"));
    EXPECT_EQ(home->middleView->zoonBtn->currentTitle(), "广州");
    // No location was reported here, so it is the choice itself that must stop the indicator.
    EXPECT_FALSE(home->middleView->indicatorView->isAnimating());
}

TEST_F(HomeTest, TappingThePageAroundTheBoxClosesTheKeyboard) {
    auto home = homeOpened();
    home->middleView->searchTf->becomeFirstResponder();
    ASSERT_TRUE(home->middleView->searchTf->isEditing());
    ASSERT_TRUE(ui::drive::tap(*home->aboveView));
    EXPECT_FALSE(home->middleView->searchTf->isEditing());
    // Closing the keyboard is not a search: the stored keyword stays unset.
    EXPECT_EQ(IMMemMgr::sharedInstance().searchKeyword, std::nullopt);
}

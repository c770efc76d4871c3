/*
 * Tests the choice of a city on the pushed list screen, on its locate bar and on the separate
 * located-city panel. openChooser() pushes the screen and returns once its requests are answered,
 * so a test sets up its HTTP reply before the call. CityChooserHeard is the delegate of both
 * screen and panel and holds what they report for comparison. Choosing a row or the located city
 * must also bring the navigation controller back to its root.
 */
#include "SearchFixture.h"

#include "positions/citychooser/JobCityListView.h"
#include "positions/citychooser/JobCityListViewCtr.h"
#include "render/Renderer.h"
#include "services/LocationServiceSimulator.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "widgets/IMUIUtility.h"

#include <utility>

namespace {

using CityChooserPairs = std::vector<std::pair<std::string, std::string>>;

// A tap on the screen's locate bar arrives in `chosen`, like a row of the list; `located` is
// filled by JobCityListView alone.
class CityChooserHeard : public CitySelectProDelegate, public selectGPSCityDelegate {
public:
    void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) override {
        chosen.emplace_back(cityId, cityName);
    }
    // This callback passes the name first, the other one the id first. Both are stored as (id,
    // name), so expectations read alike.
    void GPSCityNameCityId(const std::string& cityName, const std::string& cityId) override {
        located.emplace_back(cityId, cityName);
    }
    CityChooserPairs chosen, located;
};

// The inner object is dumped to text before it goes into respData: the envelope carries JSON
// inside a JSON string, not a nested object.
std::string cityChooserReply(const std::string& cities) {
    return fd::Value{{"respCode", 0}, {"respData", fd::Value{{"resultcode", 0}, {"result", fd::Value::parse(cities)}}.dump()}}
        .dump();
}

class CityChooserTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        showRoot(root, nav);
    }
    std::shared_ptr<JobCityListViewCtr> openChooser() {
        auto chooser = std::make_shared<JobCityListViewCtr>();
        chooser->delegate = heard;
        nav->pushViewController(chooser, false);
        searchRunUntil([] { return requestsAnswered(); });
        ui::drive::advance(0.5);
        return chooser;
    }
    // Asks the controller for its cells directly instead of reading the table's visible ones, so
    // sections scrolled out of view are covered too.
    std::vector<std::string> sectionCities(JobCityListViewCtr& chooser, int section) {
        std::vector<std::string> names;
        for (int row = 0; row < chooser.numberOfRowsInSection(*chooser.tableView, section); ++row)
            names.push_back(chooser.cellForRowAtIndexPath(*chooser.tableView, {section, row})->textLabel().text());
        return names;
    }
    // Gives "" when no hint view exists, so a missing hint fails a comparison instead of
    // dereferencing null.
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<CityChooserHeard> heard = std::make_shared<CityChooserHeard>();
};

}  // namespace

TEST_F(CityChooserTest, AllLettersAreSectionsAndCitiesKeepTheServersOrder) {
    http.enqueue("GET", "/doduzor/forwarding/allcities",
                 peer::HttpReply::json(cityChooserReply(
                     R"([{"py":"shanghai","cityname":"上海","cityid":"2"},{"py":"beijing","cityname":"北京","cityid":"1"},)"
                     R"({"py":"baoding","cityname":"保定","cityid":"102"},{"py":"suzhou","cityname":"苏州","cityid":"80"},)"
                     R"({"py":"9hao","cityname":"九号","cityid":"9"},{"py":"zhuhai","cityname":"珠海","cityid":"null"}])")));
    auto chooser = openChooser();
    EXPECT_EQ(chooser->title(), "选择城市");
    ASSERT_EQ(chooser->numberOfSectionsInTableView(*chooser->tableView), 26);
    EXPECT_EQ(chooser->keys.front(), "A");
    EXPECT_EQ(chooser->keys.back(), "Z");
    ASSERT_NE(chooser->indexView, nullptr);
    EXPECT_EQ(chooser->indexView->subviews().size(), 26u);
    EXPECT_TRUE(sectionCities(*chooser, 0).empty());  // "A" keeps its header with no row
    EXPECT_EQ(chooser->viewForHeaderInSection(*chooser->tableView, 0)->subviews().size(), 1u);
    // The section index is the letter's distance from "A": B is 1, S is 18, Z is 25. 北京 stays
    // ahead of 保定, as in the reply, although "baoding" sorts before "beijing".
    EXPECT_EQ(sectionCities(*chooser, 1), (std::vector<std::string>{"北京", "保定"}));
    EXPECT_EQ(sectionCities(*chooser, 18), (std::vector<std::string>{"上海", "苏州"}));
    size_t rows = 0;
    for (int s = 0; s < 26; ++s) rows += sectionCities(*chooser, s).size();
    // Six cities were sent: two fall under B, two under S and one under Z, while "9hao" has no
    // letter to go under.
    EXPECT_EQ(rows, 5u);  // the digit pinyin is dropped
    ui::Renderer::saveScreenshotIfRequested(*window, "city-chooser");
    EXPECT_EQ(searchSent("/doduzor/forwarding/allcities").size(), 1u);

    // A city without a usable id is not reported, but the chooser closes.
    ASSERT_TRUE(ui::drive::selectRow(*chooser->tableView, {25, 0}));
    ui::drive::advance(0.5);
    // Section 25 holds 珠海, whose cityid is the text "null", not a JSON null.
    EXPECT_TRUE(heard->chosen.empty());
    EXPECT_EQ(nav->topViewController(), root.get());

    // The first chooser has left the stack, so a new one is pushed. No second reply is queued, yet
    // B must list its cities again.
    chooser = openChooser();
    ASSERT_TRUE(ui::drive::selectRow(*chooser->tableView, {1, 1}));
    ui::drive::advance(0.5);
    EXPECT_EQ(heard->chosen, (CityChooserPairs{{"102", "保定"}}));
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(CityChooserTest, FailureHintsAndTheIdTestIsStrict) {
    http.enqueue("GET", "/doduzor/forwarding/allcities", peer::HttpReply::text("down", "text/plain", 500));
    auto chooser = openChooser();
    EXPECT_EQ(hint(), JobCityListViewCtr::kFailText);
    // A failed load leaves no sections at all, unlike a loaded list, which shows 26 even where
    // letters have no city.
    EXPECT_EQ(chooser->numberOfSectionsInTableView(*chooser->tableView), 0);

    // The empty string, "(null)" and "null" in three casings count as no id. "0" below is a real
    // id, so the check must compare text and not test for a zero number.
    for (const char* id : {"", "(null)", "NULL", "null", "Null"}) chooser->passCityIdCityName(id, "某城");
    EXPECT_TRUE(heard->chosen.empty());
    chooser->passCityIdCityName("0", "某城");
    EXPECT_EQ(heard->chosen, (CityChooserPairs{{"0", "某城"}}));
}

TEST_F(CityChooserTest, TheLocatedCityPassesTheBarsOwnId) {
    char path[128];
    // %f prints six decimals and the longitude comes first, giving
    // "/api/map/zbForTess/121.500000/31.200000/". reportLocation() below takes the latitude first.
    std::snprintf(path, sizeof path, "/api/map/zbForTess/%f/%f/", 121.5, 31.2);
    // The bar's lookup names id 2002 for 上海; the list says 2.
    http.on("GET", path, peer::HttpReply::json(R"({"result":{"city":["2002","sh","上海"],"area":["","",""],"buss":["","",""]}})"));
    auto chooser = openChooser();
    fd::LocationServiceSimulator::shared().reportLocation(31.2, 121.5);
    ASSERT_TRUE(searchRunUntil([&] { return chooser->locateView->state() == IMLocateCityView::State::Located; }));
    ASSERT_TRUE(ui::drive::tap(*chooser->locateView->cityBtn));
    ui::drive::advance(0.5);
    EXPECT_EQ(heard->chosen, (CityChooserPairs{{"2002", "上海"}}));
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(CityChooserTest, TheLocatedCityPanelOffersItsCityOrTheUsersOwn) {
    auto& user = IMMemMgr::sharedInstance();
    user.cityName = std::string("广州");
    user.cityId = std::string("8");
    auto panel = JobCityListView::initWithFrame(ui::Rect(0, 0, 320, 120));
    panel->delegate = heard;
    EXPECT_EQ(panel->cityLabel->text(), "北京");
    EXPECT_EQ(panel->subviews().size(), 3u);
    // The panel has no located city yet, so this reports the user's own 广州 with id 8, even though
    // the label reads 北京.
    panel->selectGPSCity();
    // The name "NULL" is unusable but the id is not. Each falls back on its own, so the next
    // choice pairs the user's 广州 with id 79.
    panel->setUpGPSCityNameCityId("NULL", "79");
    panel->selectGPSCity();
    panel->obtainGPSCityInfoWithCityNameCityId("上海", "2");
    EXPECT_EQ(panel->cityLabel->text(), "上海");
    panel->selectGPSCity();
    EXPECT_EQ(heard->located, (CityChooserPairs{{"8", "广州"}, {"79", "广州"}, {"2", "上海"}}));
}

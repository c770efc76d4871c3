/*
 * Covers how the city list is read and filed by letter, the city chooser with its located-city
 * bar, and the template step that wraps the same chooser. The peer answers the list and the
 * address lookup, while positions come from the shared location simulator, which each test starts
 * from a reset. A choice leaves the screen through its delegate, or in the template step through a
 * processor registered by name. The tests wait for the list before they touch the bar, since the
 * loading view covers the window until then.
 */
#include "PostingTestSupport.h"

#include "posting/screens/IMPubChooseCityViewController.h"
#include "posting/screens/IMPublishChooseCityViewController.h"
#include "render/Renderer.h"
#include "services/LocationServiceSimulator.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

struct CityReceiver : IMPubChooseCityDelegate {
    std::vector<std::pair<std::string, std::string>> chosen;
    void selectCityWithIdCityName(const std::string& id, const std::string& name) override { chosen.emplace_back(id, name); }
};

class CityChooserTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // The simulator is one shared object, so a position or a running service of an earlier
        // test would otherwise reach this one.
        fd::LocationServiceSimulator::shared().reset();
    }
    std::shared_ptr<IMPubChooseCityViewController> open(const std::string& name = "", const std::string& id = "") {
        auto screen = std::make_shared<IMPubChooseCityViewController>();
        screen->delegate = receiver;
        screen->locatedCityName = name;
        screen->locatedCityId = id;
        // The chooser is pushed on top of a plain root, so that closing it can be seen as the
        // stack going from two screens to one.
        auto root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        ui::Application::shared().keyWindow()->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        ui::drive::settle();
        return screen;
    }
    std::shared_ptr<CityReceiver> receiver = std::make_shared<CityReceiver>();
    std::shared_ptr<ui::NavigationController> navigation;
};

std::vector<std::string> names(const IMPubCityList& list, const std::string& letter) {
    std::vector<std::string> out;
    // at() throws for a letter that is not filed, so a missing section fails the test instead of
    // comparing as an empty list.
    for (const auto& city : list.cities.at(letter)) out.push_back(city->cityname.value_or(""));
    return out;
}

}  // namespace

TEST_F(CityChooserTest, ListIsFiledByLetterInEveryReplyShape) {
    // Cities are filed under the capital first letter of `py`, whatever its case, and under "#"
    // when it is empty. Here "shanghai" and "suzhou" share S, "Beijing" gives B and the city
    // without pinyin gives "#", which sorts first.
    const char* data = R"([{"cityid":"2","py":"shanghai","cityname":"上海"},{"cityid":"1","py":"Beijing","cityname":"北京"},
                          {"cityid":"9","py":"suzhou","cityname":"苏州"},{"cityid":"8","py":"","cityname":"无拼音"}])";
    // Dumping a string value quotes and escapes it, so this `respData` is a JSON string that holds
    // JSON and has to be parsed a second time.
    std::string asText = fd::Value(std::string(R"({"result":)") + data + "}").dump();
    // The three shapes are an object, an array holding that object, and the object as text. They
    // must all give the same list.
    for (std::string respData : {std::string(R"({"result":)") + data + "}", std::string("[{\"result\":") + data + "}]", asText}) {
        IMPubCityList list;
        ASSERT_TRUE(list.readReply(*fd::parseJson(R"({"respCode":0,"respData":)" + respData + "}")));
        EXPECT_EQ(list.keys, (std::vector<std::string>{"#", "B", "S"}));
        EXPECT_EQ(names(list, "S"), (std::vector<std::string>{"上海", "苏州"}));
    }
    IMPubCityList refused;
    EXPECT_FALSE(refused.readReply(*fd::parseJson(R"({"respCode":1})")));
    // A reply that is an array at its top level is refused like one with a failing code, and
    // neither leaves any letters behind.
    EXPECT_FALSE(refused.readReply(*fd::parseJson(R"([1,2])")));
    EXPECT_TRUE(refused.keys.empty());
}

TEST_F(CityChooserTest, ListChoiceReportsAndCloses) {
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->tableView->numberOfSections() > 0; }));
    EXPECT_EQ(peer.requestsTo("/doduzor/forwarding/allcities").size(), 1u);
    EXPECT_EQ(screen->cityList->keys.front(), "A");
    ASSERT_TRUE(screen->indexView);
    EXPECT_EQ(screen->indexView->subviews().size(), screen->cityList->keys.size());
    ui::Renderer::saveScreenshotIfRequested(*ui::Application::shared().keyWindow(), "posting_city_chooser_locating");

    // The bar shows a city only after two steps: the simulator reports a position, then the peer's
    // answer names the city for it. The second step takes time, hence the wait.
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    ASSERT_TRUE(runUntil([&] { return screen->locateView->state() == IMLocateCityView::State::Located; }));
    EXPECT_EQ(screen->locateView->cityBtn->title(ui::StateNormal), "北京");
    ASSERT_TRUE(IMMemMgr::sharedInstance().locatedAddressModel);
    EXPECT_EQ(IMMemMgr::sharedInstance().locatedAddressModel->cityId, "1");
    ui::Renderer::saveScreenshotIfRequested(*ui::Application::shared().keyWindow(), "posting_city_chooser");

    // Section 0 is "A", so section 1 row 0 is the first city under "B", which the check below
    // looks up by its letter.
    ui::drive::selectRow(*screen->tableView, {1, 0});
    // Gives the closing transition time to finish, so that only the root is left on the stack.
    ui::drive::advance(0.5);
    ASSERT_EQ(receiver->chosen.size(), 1u);
    EXPECT_EQ(receiver->chosen[0].second, screen->cityList->cities.at("B").at(0)->cityname);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(CityChooserTest, GuestsUseTheirOwnPath) {
    // This flag alone switches the request to the path for guests; the check that the usual path
    // stayed unused shows that they are not both asked.
    IMMemMgr::sharedInstance().bFreeLogin = true;
    auto screen = open("北京", "1");
    ASSERT_TRUE(runUntil([&] { return screen->tableView->numberOfSections() > 0; }));
    EXPECT_EQ(peer.requestsTo("/doduzor/forwardingnologin/allcities").size(), 1u);
    EXPECT_TRUE(peer.requestsTo("/doduzor/forwarding/allcities").empty());
    // Known name and id: offered at once, nothing located.
    EXPECT_EQ(screen->locateView->state(), IMLocateCityView::State::Located);
    EXPECT_EQ(fd::LocationServiceSimulator::shared().runningServiceCount(), 0u);
    ui::drive::tap(*screen->locateView->cityBtn);
    ui::drive::advance(0.5);
    EXPECT_EQ(receiver->chosen, (std::vector<std::pair<std::string, std::string>>{{"1", "北京"}}));
}

TEST_F(CityChooserTest, LocatedBarFailsAndRetries) {
    // The path carries longitude before latitude, with six decimals. The queued answer serves one
    // request, so the first lookup fails and the later one for the same position succeeds.
    peer.enqueue("GET", "/api/map/zbForTess/116.400000/39.900000/", peer::HttpReply::json(R"({"status":1})"));
    auto screen = open("北京");  // a name without an id locates anew
    // The list's loading view covers the window until the list is there.
    ASSERT_TRUE(runUntil([&] { return screen->tableView->numberOfSections() > 0; }));
    auto& bar = *screen->locateView;
    EXPECT_EQ(bar.state(), IMLocateCityView::State::Locating);
    EXPECT_FALSE(bar.cityBtn->isEnabled());
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    ASSERT_TRUE(runUntil([&] { return bar.state() == IMLocateCityView::State::Failed; }));
    EXPECT_EQ(bar.cityBtn->title(ui::StateNormal), "定位失败，请重试");
    // While failed, the city button serves as the retry button, and tapping it starts locating
    // again.
    ui::drive::tap(*bar.cityBtn);
    EXPECT_EQ(bar.state(), IMLocateCityView::State::Locating);
    // This failure comes from the location service itself, before any lookup, so the state changes
    // at once and needs no waiting.
    fd::LocationServiceSimulator::shared().reportFailure(1);
    EXPECT_EQ(bar.state(), IMLocateCityView::State::Failed);
    ui::drive::tap(*bar.cityBtn);
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    ASSERT_TRUE(runUntil([&] { return bar.state() == IMLocateCityView::State::Located; }));
    // Locating only offers a city: through two failures and a success nothing is reported without
    // a tap on the located city.
    EXPECT_TRUE(receiver->chosen.empty());
}

namespace {
// As with the category tests, the processor is made by its factory, so its choices are kept
// outside it and cleared at the start of the test.
std::vector<std::string>& cityChoices() {
    static std::vector<std::string> list;
    return list;
}
class CityProcessor : public IMPublishBaseProcessor {
public:
    using IMPublishBaseProcessor::IMPublishBaseProcessor;
    void chooseCityEndChooseData(IMPublishChooseCityViewController*, const std::shared_ptr<IMPublishCityModel>& city) override {
        cityChoices().push_back(city->pubCityid + " " + city->pubCityname);
    }
};
}  // namespace

TEST_F(CityChooserTest, TemplateCityStepReportsAndStays) {
    cityChoices().clear();
    IMPublishBaseProcessor::registerProcessorClass("CityProcessor",
                                                   [](std::any e) { return std::make_shared<CityProcessor>(e); });
    auto model = std::make_shared<IMPubLishChooseCityModel>();
    model->pubDelegateName = "CityProcessor";
    // Both id and name are given, so the bar can be tapped without any position being reported.
    model->pubLocationCityid = "2";
    model->pubLocationCityname = "上海";
    auto step = IMPublishChooseCityViewController::initWithCityDataAndExtData(model, {});
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::Application::shared().keyWindow()->setRootViewController(navigation);
    navigation->pushViewController(step, false);
    ui::drive::settle();
    ASSERT_TRUE(runUntil([&] { return step->cityList->tableView->numberOfSections() > 0; }));
    ui::drive::tap(*step->cityList->locateView->cityBtn);
    ui::drive::advance(0.5);
    EXPECT_EQ(cityChoices(), std::vector<std::string>{"2 上海"});
    // Unlike the chooser on its own, the step does not close itself: the root and the step are
    // both still on the stack.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    IMPublishBaseProcessor::unregisterProcessorClass("CityProcessor");
}

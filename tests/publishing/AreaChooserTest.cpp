/*
 * Exercises the two-column chooser of districts and business areas, both in a pop-up and pushed on
 * a navigation stack. Opening it asks one path for the city's districts and then, with the chosen
 * district's id, for its business areas, so the sequence of cid values records what was loaded. A
 * choice leaves through the delegate as an address model, which the tests collect, and the chooser
 * then closes itself. Replies queued for the path are used in that same order, districts first,
 * before the installed service answers again.
 */
#include "PublishFixture.h"

#include "net/location/JobLocationMgr.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/choosers/JobAreaViewController.h"
#include "render/Renderer.h"
#include "widgets/popup/IMPopupView.h"

#include <any>

namespace {

// Both columns are loaded from this path and differ only in the cid they send.
constexpr const char* kAreaPath = "/doduzor/forwarding/targetarea";

// Collects the answers of the chooser. Each call adds to both lists, so an index means the same
// answer in both.
class AreaAnswers : public JobSimpleListDelegate {
public:
    void selectedFinishWithType(const std::any& data, long type) override {
        // The pointer form of any_cast yields null for another content type instead of throwing; a
        // null place is then recorded and the test fails on its own check.
        auto place = std::any_cast<std::shared_ptr<IMPubAddressDataModel>>(&data);
        places.push_back(place ? *place : nullptr);
        types.push_back(type);
    }
    std::vector<std::shared_ptr<IMPubAddressDataModel>> places;
    std::vector<long> types;
};

// The list goes in as the text of a JSON array. The inner object is dumped first because respData
// carries JSON as a string, not as a nested object.
std::string areaEnvelope(const std::string& list) {
    fd::Value reply = fd::Value::object();
    reply["respCode"] = 0;
    reply["respData"] = fd::Value{{"resultcode", 0}, {"result", fd::Value::parse(list)}}.dump();
    return reply.dump();
}

// A star marks a chosen row, so a single comparison covers the order, the titles and the
// selection.
std::vector<std::string> areaTitles(const JobSimpleListViewController::Rows& rows) {
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row->title + (row->isSelected ? "*" : ""));
    return titles;
}

class AreaChooserTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        search.install(http);
        root = showRoot();
    }
    // City and delegate are set before the pop-up takes the chooser, so that its first request
    // already has the right city. With no title and a height of 0, the pop-up shows the chooser's
    // own title and the default sheet height.
    std::shared_ptr<JobAreaViewController> openChooser(std::shared_ptr<IMPubAddressDataModel> selected,
                                                      const std::string& cityId) {
        auto chooser = JobAreaViewController::initWithDataWithSelectedData({}, std::move(selected));
        chooser->setCityId(cityId);
        chooser->jobSimpleListDelegate = answers;
        popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
        settle();
        return chooser;
    }
    // A null argument leaves the field unset, which is not the same as an empty id.
    static std::shared_ptr<IMPubAddressDataModel> place(const char* areaId, const char* bussId) {
        auto model = std::make_shared<IMPubAddressDataModel>();
        if (areaId) model->areaId = std::string(areaId);
        if (bussId) model->bussId = std::string(bussId);
        return model;
    }
    // Covers the requests since the log was last cleared, in the order they were sent.
    std::vector<std::string> askedCids() const {
        std::vector<std::string> cids;
        for (const auto& request : requestsTo(kAreaPath)) cids.push_back(request.queryValue("cid"));
        return cids;
    }
    // The fixture keeps the pop-up object after it is dismissed, so being in a window decides, not
    // the pointer.
    bool popupShown() const { return popup && popup->window(); }

    peer::ResumeSearchService search;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<IMPopupView> popup;
    // One recorder serves all choosers of a test, so answers add up across them.
    std::shared_ptr<AreaAnswers> answers = std::make_shared<AreaAnswers>();
};

}  // namespace

TEST_F(AreaChooserTest, PreselectionPicksDistrictAndBusinessAreaOrFallsBackToTheFirst) {
    struct Case {
        const char* name;
        std::shared_ptr<IMPubAddressDataModel> selected;
        std::string city;
        std::vector<std::string> cids;
        std::vector<std::string> left, right;
        long areaIndex, bussIndex;
    };
    // City 1 lists 1142 first, so the second request asks for 1142 unless a listed district is
    // preselected. District 99 is not listed, so its business area is dropped with it, and an
    // empty city id is asked for as 1. A bussIndex of 0 does not mean a choice: without a star no
    // business area is chosen.
    const Case cases[] = {
        {"none", nullptr, "1", {"1", "1142"}, {"朝阳*", "海淀", "东城", "西城", "丰台"}, {"国贸", "三里屯", "望京"}, 0, 0},
        {"district and area", place("1143", "114302"), "1", {"1", "1143"},
         {"朝阳", "海淀*", "东城", "西城", "丰台"}, {"中关村", "五道口*"}, 1, 1},
        {"unknown district", place("99", "114302"), "1", {"1", "1142"},
         {"朝阳*", "海淀", "东城", "西城", "丰台"}, {"国贸", "三里屯", "望京"}, 0, 0},
        {"no city", nullptr, "", {"1", "1142"}, {"朝阳*", "海淀", "东城", "西城", "丰台"}, {"国贸", "三里屯", "望京"}, 0, 0},
        // No business area of its own: the district offers itself, chosen as it is the selected one.
        {"district alone", place("1146", nullptr), "1", {"1", "1146"},
         {"朝阳", "海淀", "东城", "西城", "丰台*"}, {"丰台*"}, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole list of cids, so the requests of the case before must not
        // be in it.
        http.clearRequests();
        auto chooser = openChooser(c.selected, c.city);
        EXPECT_EQ(askedCids(), c.cids);
        ASSERT_TRUE(popupShown());
        EXPECT_EQ(popup->titleLabel->text(), fd::Bundle::main().localizedString("job_area_title"));
        EXPECT_DOUBLE_EQ(popup->popupViewHeight(), IMPopupView::sheetHeightFor(0));
        EXPECT_EQ(areaTitles(chooser->listData), c.left);  // the "不限" record of id 0 is left out
        EXPECT_EQ(areaTitles(chooser->bussinessListData), c.right);
        EXPECT_EQ(chooser->areaIndex, c.areaIndex);
        EXPECT_EQ(chooser->bussIndex, c.bussIndex);
        EXPECT_EQ(chooser->listView->numberOfRowsInSection(0), static_cast<int>(c.left.size()));
        EXPECT_EQ(chooser->bussinessListView->numberOfRowsInSection(0), static_cast<int>(c.right.size()));
        popup->dissmisPopupViewWithAnimated(false);
    }
}

TEST_F(AreaChooserTest, ABusinessAreaTapReturnsDistrictAreaAndCoordinateWithoutCity) {
    auto chooser = openChooser(nullptr, "1");
    ui::Renderer::saveScreenshotIfRequested(*window, "area-chooser");
    // Another district, then the chosen one again: it stays chosen and its areas reload.
    ASSERT_TRUE(ui::drive::selectRow(*chooser->listView, {0, 1}));
    settle();
    EXPECT_EQ(areaTitles(chooser->listData), (std::vector<std::string>{"朝阳", "海淀*", "东城", "西城", "丰台"}));
    // Changing the district loads its areas with none of them chosen.
    EXPECT_EQ(areaTitles(chooser->bussinessListData), (std::vector<std::string>{"中关村", "五道口"}));
    ASSERT_TRUE(ui::drive::selectRow(*chooser->listView, {0, 1}));
    settle();
    // The city, the district chosen by default, then 1143 once for each tap: the second tap loads
    // again, although the district was already chosen.
    EXPECT_EQ(askedCids(), (std::vector<std::string>{"1", "1142", "1143", "1143"}));
    EXPECT_EQ(areaTitles(chooser->listData)[1], "海淀*");
    ASSERT_TRUE(ui::drive::selectRow(*chooser->bussinessListView, {0, 1}));
    settle();
    ASSERT_EQ(answers->types, std::vector<long>{211});
    // Places and types grow together, so the check on types above makes sure that there is a last
    // place.
    const auto& chosen = answers->places.back();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->areaId, "1143");
    EXPECT_EQ(chosen->areaName, "海淀");
    EXPECT_EQ(chosen->bussId, "114302");
    EXPECT_EQ(chosen->bussName, "五道口");
    EXPECT_DOUBLE_EQ(chosen->curCoordinate.latitude, 39.9929);
    EXPECT_DOUBLE_EQ(chosen->curCoordinate.longitude, 116.3376);
    // The chooser was opened for city 1 but leaves the city out of its answer, so the receiver has
    // to keep the city it already has.
    EXPECT_FALSE(chosen->cityId);
    EXPECT_FALSE(chosen->cityName);
    EXPECT_FALSE(popupShown());
}

TEST_F(AreaChooserTest, IdZeroRecordsAreSkippedWithoutShiftingTheNumbering) {
    // The ids come both as numbers and as text, and both forms must match the preselected "12".
    // The skipped record stands between the two districts, so 乙 is third in the reply but has
    // index 1.
    http.enqueue("GET", kAreaPath,
                 peer::HttpReply::json(areaEnvelope(R"([{"districtname":"甲","districtid":11},)"
                                                    R"({"districtname":"不限","districtid":0},)"
                                                    R"({"districtname":"乙","districtid":"12"}])")));
    // Here the skipped record comes first: 西区 is third in the reply and again has index 1.
    http.enqueue("GET", kAreaPath,
                 peer::HttpReply::json(areaEnvelope(R"([{"districtname":"不限","districtid":0},)"
                                                    R"({"districtname":"东区","districtid":121,"latitude":30.5,"longitude":120.25},)"
                                                    R"({"districtname":"西区","districtid":122}])")));
    auto chooser = openChooser(place("12", "122"), "7");
    EXPECT_EQ(askedCids(), (std::vector<std::string>{"7", "12"}));
    EXPECT_EQ(areaTitles(chooser->listData), (std::vector<std::string>{"甲", "乙*"}));
    EXPECT_EQ(chooser->areaIndex, 1);
    EXPECT_EQ(areaTitles(chooser->bussinessListData), (std::vector<std::string>{"东区", "西区*"}));
    EXPECT_EQ(chooser->bussIndex, 1);

    // The district alone in the right column comes back as its own business area.
    http.enqueue("GET", kAreaPath, peer::HttpReply::json(areaEnvelope(R"([{"districtname":"不限","districtid":0}])")));
    ASSERT_TRUE(ui::drive::selectRow(*chooser->listView, {0, 0}));
    settle();
    // The only record has id 0, so the district stands in for its areas. It has no star, unlike
    // the lone district of the preselection test, which was the selected place.
    EXPECT_EQ(areaTitles(chooser->bussinessListData), (std::vector<std::string>{"甲"}));
    ASSERT_TRUE(ui::drive::selectRow(*chooser->bussinessListView, {0, 0}));
    settle();
    ASSERT_EQ(answers->places.size(), 1u);
    EXPECT_EQ(answers->places[0]->areaId, "11");
    // District and business area carry the same id and name in such an answer.
    EXPECT_EQ(answers->places[0]->bussId, "11");
    EXPECT_EQ(answers->places[0]->bussName, "甲");
}

TEST_F(AreaChooserTest, FailedEmptyOrAllZeroRepliesLeaveTheColumnsEmpty) {
    struct Case {
        const char* name;
        peer::HttpReply reply;
        bool shown;
    };
    // The outcomes differ in whether the pop-up stays: a failed or empty reply closes it, while
    // records that are all skipped leave it open with empty columns. An id of "0" as text is
    // skipped like the number.
    const Case cases[] = {
        {"server error", peer::HttpReply::text("down", "text/plain", 500), false},
        {"empty", peer::HttpReply::json(areaEnvelope("[]")), false},
        // Nothing to choose by default: no district is chosen and no business area asked for.
        {"all id 0", peer::HttpReply::json(areaEnvelope(R"([{"districtname":"不限","districtid":0},)"
                                                        R"({"districtname":"全城","districtid":"0"}])")),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.clearRequests();
        http.enqueue("GET", kAreaPath, c.reply);
        auto chooser = openChooser(nullptr, "5");
        // Only the city was asked for; without a chosen district there is no id for a second
        // request.
        EXPECT_EQ(askedCids(), std::vector<std::string>{"5"});
        EXPECT_EQ(popupShown(), c.shown);
        EXPECT_TRUE(chooser->listData.empty());
        EXPECT_TRUE(chooser->bussinessListData.empty());
        EXPECT_FALSE(chooser->isAreaFlag);
        // The loading view must not be left showing after a failure either.
        EXPECT_FALSE(IMUIUtility::loadingView() && !IMUIUtility::loadingView()->isHidden());
        popup->dissmisPopupViewWithAnimated(false);
    }
}

TEST_F(AreaChooserTest, TheLocatedBarOffersTheLocatedPlace) {
    auto chooser = openChooser(nullptr, "1");
    EXPECT_EQ(chooser->locatedButton->title(ui::StateNormal), "当前位置：正在定位中，请稍候...");
    chooser->locatedButtonClicked();  // nothing located yet
    EXPECT_TRUE(answers->places.empty());
    EXPECT_TRUE(popupShown());

    // The tests post the location result themselves, so every state can be reached without a real
    // position.
    auto post = [](const fd::Value& info) {
        fd::NotificationCenter::defaultCenter().post(JobLocationMgr::kNotificationName, nullptr, info);
    };
    post(fd::Value{{"status", 2}});
    EXPECT_EQ(chooser->locatedButton->title(ui::StateNormal), "当前位置：定位失败，请稍后重试！");
    post(fd::Value{{"status", 3}});
    EXPECT_EQ(chooser->locatedButton->title(ui::StateNormal), "当前位置：定位失败，请稍后重试！");
    // After a failed location the bar can still be tapped, but it must not give an answer or close
    // the pop-up.
    ui::drive::tap(*chooser->locatedButton);
    EXPECT_TRUE(answers->places.empty());

    // Both states carry a usable place. In each array the first item is the id and the third the
    // name shown, which gives 东城-王府井 and the business area id 114401; the coordinates arrive as
    // text and are read as numbers.
    for (int status : {1, 5}) {
        post(fd::Value{{"status", status},
                       {"city", fd::Value::array({"1", "beijing", "北京"})},
                       {"area", fd::Value::array({"1144", "dongcheng", "东城"})},
                       {"buss", fd::Value::array({"114401", "wangfujing", "王府井"})},
                       {"latitude", "39.915"},
                       {"longitude", "116.404"}});
        EXPECT_EQ(chooser->locatedButton->title(ui::StateNormal), "当前位置：东城-王府井") << status;
    }
    ui::drive::tap(*chooser->locatedButton);
    settle();
    ASSERT_EQ(answers->places.size(), 1u);
    EXPECT_EQ(answers->places[0]->cityName, "北京");
    EXPECT_EQ(answers->places[0]->bussId, "114401");
    EXPECT_DOUBLE_EQ(answers->places[0]->curCoordinate.latitude, 39.915);
    EXPECT_FALSE(popupShown());
}

TEST_F(AreaChooserTest, PushedItPopsItselfAndTheWorkPlaceDistrictRowOpensIt) {
    // No city is set here, and the first request still asks for city 1.
    auto chooser = JobAreaViewController::initWithDataWithSelectedData({}, nullptr);
    chooser->jobSimpleListDelegate = answers;
    rootNav->pushViewController(chooser, false);
    settle();
    ASSERT_EQ(askedCids(), (std::vector<std::string>{"1", "1142"}));
    ASSERT_TRUE(ui::drive::selectRow(*chooser->bussinessListView, {0, 2}));
    settle();
    // Pushed, it has no pop-up to close, so the choice takes it off the stack and uncovers the
    // root.
    EXPECT_EQ(rootNav->topViewController(), root.get());
    ASSERT_EQ(answers->places.size(), 1u);
    EXPECT_EQ(answers->places[0]->bussName, "望京");

    // The district row, once a city is known, opens the installed chooser in a pop-up.
    JobAreaViewController::installForWorkPlace();
    auto workPlace = IMPubChooseWorkPlaceViewController::initWithTitle("工作地点");
    rootNav->pushViewController(workPlace, false);
    settle();
    // The district row needs a city first. The log is cleared after this step, so the cids below
    // belong to the tap alone.
    workPlace->selectCityWithIdCityName("2", "上海");
    http.clearRequests();
    ui::drive::tap(*workPlace->areaBtn);
    settle();
    ASSERT_NE(workPlace->popView, nullptr);
    EXPECT_TRUE(workPlace->popView->window());
    EXPECT_EQ(askedCids(), (std::vector<std::string>{"2", "1201"}));
    ui::TableView* areas = nullptr;
    // The pop-up holds a table for each column; the one that contains 张江 is the business area
    // column.
    for (auto* table : ui::drive::findAll<ui::TableView>(*workPlace->popView))
        if (ui::drive::findByText(*table, "张江")) areas = table;
    ASSERT_NE(areas, nullptr);
    ASSERT_TRUE(ui::drive::selectRow(*areas, {0, 1}));
    settle();
    // The choice comes back through the pop-up to the row's title, and the model keeps the
    // business area's id with it.
    EXPECT_EQ(workPlace->areaBtn->title(ui::StateNormal), "浦东-张江");
    EXPECT_EQ(workPlace->curAddModel->bussId, "120102");
}

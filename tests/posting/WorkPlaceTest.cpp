/*
 * Exercises the work place screen: where its first point comes from, how that point is turned into
 * city, district and street, and what a save hands back. A point reaches the screen from the
 * opener, the shared memory, the location service, a dragged pin, a geocoded city or a chosen
 * district. The HTTP peer answers the point lookups and the location simulator answers the
 * geocoding, so a test registers its reply before the step that causes the request. The receiver
 * records what the screen finally delivers.
 */
#include "PostingTestSupport.h"

#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "render/Renderer.h"
#include "services/LocationServiceSimulator.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/popup/IMPopupView.h"

namespace {

struct PlaceReceiver : IMPubChooseWorkPlaceDelegate {
    // Counted apart from the place, because a save may deliver a null place and must still be told
    // from no call.
    int calls = 0;
    std::shared_ptr<IMPubAddressDataModel> place;
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& p) override {
        ++calls;
        place = p;
    }
};

class WorkPlaceTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // The simulator is one shared object, so what an earlier test left in it is cleared before
        // the screen starts.
        fd::LocationServiceSimulator::shared().reset();
    }
    void push(const std::shared_ptr<IMPubChooseWorkPlaceViewController>& screen) {
        screen->delegate = receiver;
        // A blank controller lies under the screen, so closing the screen leaves a stack of one.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::Application::shared().keyWindow()->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        ui::drive::settle();
    }
    std::shared_ptr<PlaceReceiver> receiver = std::make_shared<PlaceReceiver>();
    std::shared_ptr<ui::NavigationController> navigation;
};

// The opener's numbers are read as single precision, so the looked-up point is 39.900002.
size_t lookups(const peer::HttpPeer& peer) {
    size_t count = 0;
    // rfind with position 0 tests for a prefix, so lookups of any point count, whatever
    // coordinates follow in the path.
    for (const auto& request : peer.requests())
        if (request.path.rfind("/api/map/zbForTess/", 0) == 0) ++count;
    return count;
}

}  // namespace

TEST_F(WorkPlaceTest, OpenerPlaceIsLookedUpAndThePinDragsToANewOne) {
    auto screen = IMPubChooseWorkPlaceViewController::initWithSenderAndDictionary(
        nullptr, {{"address", "(null)"}, {"latitude", "39.9"}, {"longitude", "116.4"}});
    push(screen);
    ASSERT_TRUE(runUntil([&] { return screen->curAddModel != nullptr; }));
    EXPECT_EQ(lookups(peer), 1u);
    EXPECT_EQ(screen->cityBtn->title(ui::StateNormal), "北京");
    // The district and the business area the map service names.
    EXPECT_EQ(screen->areaBtn->title(ui::StateNormal), "朝阳-国贸");
    EXPECT_EQ(screen->detailAddressField->text(), "");           // "(null)" is not shown
    ASSERT_NE(screen->mapView->annotationView(), nullptr);
    EXPECT_EQ(screen->mapView->annotation()->title, "北京");
    ui::Renderer::saveScreenshotIfRequested(*ui::Application::shared().keyWindow(), "posting_work_place");

    // The path names longitude first, then latitude, both with six decimals, so the point 39.905,
    // 116.401 is asked for as 116.401000/39.905000. The reply is registered before the drag that
    // asks for it.
    peer.on("GET", "/api/map/zbForTess/116.401000/39.905000/",
            peer::HttpReply::json(R"({"result":{"city":["1","bj","北京"],"area":["1143","haidian","海淀"],"buss":["77","zgc","中关村"]}})"));
    auto& pin = *screen->mapView->annotationView();
    // The drag is played by hand: the annotation gets its new point first, then the callback
    // reports the change from Dragging to Ending, and the lookup uses the point already set.
    pin.annotation->coordinate = {39.905, 116.401};
    screen->mapView->pinDragged(pin, ui::AnnotationViewDragState::Ending, ui::AnnotationViewDragState::Dragging);
    ASSERT_TRUE(runUntil([&] { return screen->areaBtn->title(ui::StateNormal) == "海淀-中关村"; }));
    // The street comes from the location service's reverse geocoding, apart from the district
    // names that the HTTP lookup brought.
    fd::LocationServiceSimulator::shared().answerReverseGeoCode("海淀路1号");
    EXPECT_EQ(screen->detailAddressField->text(), "海淀路1号");

    ui::drive::tap(*ui::drive::findByText(navigation->navigationBar(), "保存"));
    ui::drive::advance(0.5);
    ASSERT_EQ(receiver->calls, 1);
    ASSERT_TRUE(receiver->place);
    EXPECT_EQ(receiver->place->bussName, "中关村");
    EXPECT_EQ(receiver->place->detailAddress, "海淀路1号");
    // The pin's point is delivered in double precision; a value that had passed through single
    // precision would fail this comparison.
    EXPECT_DOUBLE_EQ(receiver->place->curCoordinate.latitude, 39.905);
    // The save also closed the screen, leaving the blank root.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(WorkPlaceTest, LocatesWhenNothingIsKnownAndSavesNothingWithoutAnAnswer) {
    auto screen = IMPubChooseWorkPlaceViewController::initWithTitle("公司地址");
    // This is the point the screen asks for once locating has failed; its lookup is made to fail
    // as well, so no place becomes known.
    peer.on("GET", "/api/map/zbForTess/116.404000/39.915000/", peer::HttpReply::text("down", "text/plain", 500));
    push(screen);
    EXPECT_EQ(screen->title(), "公司地址");
    EXPECT_EQ(fd::LocationServiceSimulator::shared().runningServiceCount(), 1u);
    fd::LocationServiceSimulator::shared().reportFailure(1);
    // The reported failure ends the running location service; it is not left waiting for another
    // answer.
    EXPECT_EQ(fd::LocationServiceSimulator::shared().runningServiceCount(), 0u);
    ASSERT_TRUE(runUntil([&] { return peer.requestsTo("/api/map/zbForTess/116.404000/39.915000/").size() == 1; }));

    // A district tap before any city or place is known only hints.
    ui::drive::tap(*screen->areaBtn);
    EXPECT_NE(ui::drive::findByText(*ui::Application::shared().keyWindow(), "请先选择城市"), nullptr);
    // Gives the hint time to pass before the save.
    ui::drive::advance(3);
    screen->rightBtnClicked();
    // Saving without a place still calls the delegate once, with null, so a receiver has to accept
    // a null place.
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->place, nullptr);
}

TEST_F(WorkPlaceTest, ChoosingAnotherCityGeocodesIt) {
    // A point already in the shared memory is enough for a lookup, with no answer from the
    // location service.
    IMMemMgr::sharedInstance().curCoordinate = {39.9, 116.4};
    auto screen = IMPubChooseWorkPlaceViewController::initWithTitle("");
    push(screen);
    ASSERT_TRUE(runUntil([&] { return screen->curAddModel != nullptr; }));
    // The lookup also writes its names back to the shared memory, the area in the same joined form
    // as the button.
    EXPECT_EQ(IMMemMgr::sharedInstance().locatedCity, "北京");
    EXPECT_EQ(IMMemMgr::sharedInstance().locatedArea, "朝阳-国贸");

    screen->selectCityWithIdCityName("1", "北京");  // the city shown: no geocoding
    // Had the call above started geocoding, this answer would move the place to another city; the
    // unchanged district below shows that it did not.
    fd::LocationServiceSimulator::shared().answerGeoCode(fd::LocationCoordinate{31.23, 121.47});
    EXPECT_EQ(screen->areaBtn->title(ui::StateNormal), "朝阳-国贸");

    ui::drive::tap(*screen->cityBtn);
    ui::drive::advance(1);
    ASSERT_TRUE(screen->popView);
    // The business area is empty in this reply, so the button shows the district alone, without a
    // dash.
    peer.on("GET", "/api/map/zbForTess/121.470000/31.230000/",
            peer::HttpReply::json(R"({"result":{"city":["2","sh","上海"],"area":["201","pd","浦东"],"buss":["","",""]}})"));
    screen->selectCityWithIdCityName("2", "上海");
    // The old district belongs to the old city and is cleared at once; the new one appears after
    // two answers, the geocoded point and then the lookup of that point.
    EXPECT_EQ(screen->areaBtn->title(ui::StateNormal), "");
    EXPECT_EQ(screen->chooseCityCid, "2");
    fd::LocationServiceSimulator::shared().answerGeoCode(fd::LocationCoordinate{31.23, 121.47});
    ASSERT_TRUE(runUntil([&] { return screen->areaBtn->title(ui::StateNormal) == "浦东"; }));
    EXPECT_EQ(screen->cityBtn->title(ui::StateNormal), "上海");
    EXPECT_EQ(screen->chooseCityCid, "2");  // the same city as looked up: kept
}

TEST_F(WorkPlaceTest, DistrictChoiceMovesThePinWithoutALookup) {
    // Here the coordinates are numbers, while the first test passes them as text; both forms lead
    // to a lookup.
    auto screen = IMPubChooseWorkPlaceViewController::initWithSenderAndDictionary(
        nullptr, {{"latitude", 39.9}, {"longitude", 116.4}});
    push(screen);
    ASSERT_TRUE(runUntil([&] { return screen->curAddModel != nullptr; }));
    auto district = std::make_shared<IMPubAddressDataModel>();
    district->areaId = "1143";
    district->areaName = "海淀";
    district->bussId = "77";
    district->bussName = "中关村";
    district->curCoordinate = {39.98, 116.31};
    // The choice travels as std::any, which gives its value back only for the exact stored type,
    // so the shared pointer must be of the address model itself.
    screen->selectedFinishWithType(std::any(district), 211);
    EXPECT_EQ(screen->areaBtn->title(ui::StateNormal), "海淀-中关村");
    EXPECT_DOUBLE_EQ(screen->mapView->annotation()->coordinate.latitude, 39.98);
    EXPECT_EQ(screen->curAddModel->bussName, "中关村");
    ui::drive::advance(1);
    // The annotation has its new point right after the choice; the map's centre is checked after a
    // second of driven time.
    EXPECT_DOUBLE_EQ(screen->mapView->centerCoordinate().latitude, 39.98);
    // The one lookup is that of the opening; the names shown come from the chosen district.
    EXPECT_EQ(lookups(peer), 1u);
    // A marker text: if the second choice set the title again, "x" would be replaced.
    screen->areaBtn->setTitle("x");
    screen->selectedFinishWithType(std::any(district), 211);  // the same point: nothing changes
    EXPECT_EQ(screen->areaBtn->title(ui::StateNormal), "x");
}

/*
 * Declares the work place screen, its result callback and the hook for the district chooser. The
 * screen implements the callbacks of map, location service, geocoder, city picker and district
 * chooser, so their results arrive in one object and meet in curCoordinate and curAddModel. An
 * opener creates it through one of the factories, sets the delegate and any captions, and then
 * shows it. The chooser factory is static, so one installation serves all instances.
 */
#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "posting/screens/IMPubChooseCityViewController.h"
#include "posting/screens/IMPubPersonalizedController.h"
#include "services/LocationService.h"
#include "services/LocationServiceGeoCoder.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "ui/Button.h"
#include "ui/MapView.h"
#include "ui/TextField.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <functional>

// A forward declaration is enough, since the header only holds a shared_ptr to it.
class IMPopupView;

class IMPubChooseWorkPlaceDelegate {
public:
    virtual ~IMPubChooseWorkPlaceDelegate() = default;
    // The place can be null: saving is possible before any lookup has succeeded or a district was
    // chosen, so an override has to check.
    virtual void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) { (void)place; }
};

// Fixes a work place: city and district rows, a street address and a draggable pin on the
// map; every new point is looked up with the map service. "保存" hands the place over.
class IMPubChooseWorkPlaceViewController : public IMPubPersonalizedController,
                                           public ui::MapViewDelegate,
                                           public fd::LocationServiceDelegate,
                                           public fd::GeoCodeSearchDelegate,
                                           public IMPubChooseCityDelegate,
                                           public JobSimpleListDelegate {
public:
    static std::shared_ptr<IMPubChooseWorkPlaceViewController> initWithTitle(const std::string& title);
    static std::shared_ptr<IMPubChooseWorkPlaceViewController> initWithSenderAndDictionary(
        const std::shared_ptr<IMPubControlProtocol>& sender, const fd::Value& dictionary);
    std::string typeName() const override { return "IMPubChooseWorkPlaceViewController"; }
    ~IMPubChooseWorkPlaceViewController() override;

    std::string titleText = "工作地点";
    std::shared_ptr<ui::MapView> mapView;
    // Stays null when the start point was known in viewDidLoad.
    std::shared_ptr<fd::LocationService> locationSeivice;
    // Holds the latest search only; a new drag or city choice replaces it.
    std::shared_ptr<fd::GeoCodeSearch> geoCodeSearchMgr;
    std::shared_ptr<ui::PointAnnotation> annotationItem;
    // The chosen point. It is updated before a lookup starts, and the model receives a copy when
    // the answer arrives.
    IMCoordinate curCoordinate;
    std::weak_ptr<IMPubChooseWorkPlaceDelegate> delegate;
    // The opener's starting place, read in viewDidLoad for point and address; later choices do not
    // write to it.
    std::shared_ptr<IMPubAddressDataModel> curAddressModel;
    int64_t fromType = 0;
    // The three captions are read once in viewDidLoad, so a change after that has no effect on the
    // form.
    std::string cityTitle = "工作城市";
    std::string locationTitle = "工作区域";
    std::string addressTitle = "详细地址";
    // The working result: replaced by each successful lookup, edited in place by a district
    // choice, and handed to the delegate on saving. Null until one of the first two has happened.
    std::shared_ptr<IMPubAddressDataModel> curAddModel;
    std::shared_ptr<ui::Button> cityBtn, areaBtn;
    std::shared_ptr<ui::TextField> detailAddressField;
    // The city picked by hand. Both are cleared when a lookup lands in a city other than the one
    // shown; a district choice updates only the id.
    std::string chooseCityName, chooseCityCid;
    std::shared_ptr<IMPubPersonalizedProxy> pubPersonalizedProxy;
    std::shared_ptr<IMPopupView> popView;

    // Makes the district chooser for a place and a city id; the job-posting library, which
    // holds that chooser, installs it. Without one the district row opens nothing.
    using AreaChooserMaker = std::function<std::shared_ptr<JobSimpleListViewController>(
        const std::shared_ptr<IMPubAddressDataModel>& selected, const std::string& cityId)>;
    // Replaces any maker installed before; an empty one turns the district row off again.
    static void installAreaChooser(AreaChooserMaker maker) { areaChooserMaker() = std::move(maker); }
    // The function-local static is built on first use, so a maker can be installed even during
    // static initialization elsewhere. The reference lets installAreaChooser assign to it.
    static AreaChooserMaker& areaChooserMaker() {
        static AreaChooserMaker maker;
        return maker;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void ostrelReverseSearchLocatedFlag(const IMCoordinate& point, bool located);
    void chooseCityBtnClicked();
    void chooseAreaBtnClicked();
    void rightBtnClicked();
    void handleMapTap(ui::Point point);

    void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) override;
    void selectedFinishWithType(const std::any& data, long type) override;

    std::shared_ptr<ui::PinAnnotationView> viewForAnnotation(ui::MapView& map,
                                                             const std::shared_ptr<ui::PointAnnotation>& annotation) override;
    void annotationViewDidChangeDragState(ui::MapView& map, ui::PinAnnotationView& view, ui::AnnotationViewDragState state,
                                          ui::AnnotationViewDragState oldState) override;
    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;
    void onGetReverseGeoCodeResult(const std::string& address, int errorCode) override;
    void onGetGeoCodeResult(bool found, const fd::LocationCoordinate& location, int errorCode) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void centerMap(const IMCoordinate& point);
    void replacePin(const IMCoordinate& point);
    void stopLocating();
    std::weak_ptr<IMPubChooseWorkPlaceViewController> weakSelf();
};

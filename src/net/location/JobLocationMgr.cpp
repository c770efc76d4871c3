/*
 * Drives one location run through delegate calls and callbacks. A usable position starts a
 * street-address search and a city request, and their answers, in either order, are gathered in
 * addressModel. jobLocationStatus records which of the two has answered, so the second answer can
 * tell that it completes the run. Observers learn of progress through notificationLocation, which
 * posts the model's fields together with the status.
 */
#include "net/location/JobLocationMgr.h"

#include "net/location/IMPubAddressDataModelCoding.h"
#include "foundation/NotificationCenter.h"

#include <cstdio>

namespace {

// Keeps up to 15 significant digits and drops trailing zeros, so 31.250 becomes "31.25".
std::string numberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

}  // namespace

// The instance lives in a shared_ptr because weak_from_this, which supplies the delegates, gives
// an empty pointer for an object that no shared_ptr owns.
JobLocationMgr& JobLocationMgr::sharedInstance() {
    static std::shared_ptr<JobLocationMgr> manager = create();
    return *manager;
}

std::shared_ptr<JobLocationMgr> JobLocationMgr::create() { return std::make_shared<JobLocationMgr>(); }

std::shared_ptr<IMPubAddressDataModel> JobLocationMgr::startLocation() {
    jobLocationStatus = kLocating;
    if (!locationService) {
        locationService = fd::LocationService::create();
        locationService->delegate = weak_from_this();
    }
    locationService->startUserLocationService();
    return addressModel;
}

// The delegate is cleared before the stop, so stopping cannot call back into this manager. Status
// and addressModel survive, and the next startLocation makes a new service.
void JobLocationMgr::releaseObject() {
    if (locationService) {
        locationService->delegate.reset();
        locationService->stopUserLocationService();
    }
    locationService.reset();
    geoCodeSearch.reset();
}

void JobLocationMgr::didUpdateUserLocation(const fd::UserLocation& location) {
    if (location.updating) return;
    if (!addressModel) addressModel = std::make_shared<IMPubAddressDataModel>();
    addressModel->curCoordinate = {location.coordinate.latitude, location.coordinate.longitude};
    if (locationService) locationService->stopUserLocationService();

    const IMCoordinate point = addressModel->curCoordinate;
    if (point.latitude > 0 && point.longitude > 0) {
        // Must be set before the lookups start: both answer handlers compare against kLocated to
        // see whether they are first.
        jobLocationStatus = kLocated;
        if (!geoCodeSearch) {
            geoCodeSearch = fd::GeoCodeSearch::create();
            geoCodeSearch->delegate = weak_from_this();
        }
        // A search that does not start counts as answered with an empty address, so the city
        // answer alone can then finish the run.
        if (!geoCodeSearch->reverseGeoCode({point.latitude, point.longitude})) {
            addressModel->detailAddress = "";
            jobLocationStatus = kAddressAnswered;
        }
        if (!locationProxy) locationProxy = std::make_shared<IMPubPersonalizedProxy>();
        std::weak_ptr<JobLocationMgr> weak = weak_from_this();
        locationProxy->obtainCityInfoByLocationRespBlock(point, [weak](std::shared_ptr<IMPubAddressDataModel> model,
                                                                       bool success) {
            if (auto self = weak.lock()) self->cityAnswered(std::move(model), success);
        });
        notificationLocation(jobLocationStatus);
    } else {
        jobLocationStatus = kFailed;
        notificationLocation(jobLocationStatus);
    }
}

void JobLocationMgr::onGetReverseGeoCodeResult(const std::string& address, int errorCode) {
    if (errorCode == 0) {
        if (!addressModel) addressModel = std::make_shared<IMPubAddressDataModel>();
        addressModel->detailAddress = address;
    }
    // The first answer moves 3 to 4; if the city came first the status is already 5 and becomes 1.
    // A failed search advances it too.
    jobLocationStatus = jobLocationStatus == kLocated ? kAddressAnswered : kFinished;
    notificationLocation(jobLocationStatus);
}

void JobLocationMgr::cityAnswered(std::shared_ptr<IMPubAddressDataModel> model, bool success) {
    if (success && model) {
        if (addressModel) {
            // The city model replaces the whole object, so the address and position gathered so
            // far are carried over first.
            model->detailAddress = addressModel->detailAddress;
            model->curCoordinate = addressModel->curCoordinate;
        }
        addressModel = std::move(model);
    }
    jobLocationStatus = jobLocationStatus == kLocated ? kCityAnswered : kFinished;
    notificationLocation(jobLocationStatus);
}

void JobLocationMgr::didFailToLocateUserWithError(int) {
    jobLocationStatus = kFailed;
    notificationLocation(jobLocationStatus);
}

void JobLocationMgr::notificationLocation(unsigned status) {
    fd::Value info = fd::Value::object();
    if (addressModel) {
        info = IMPubAddressDataModelCoding::modelToDictionary(*addressModel);
        info["latitude"] = numberText(addressModel->curCoordinate.latitude);
        info["longitude"] = numberText(addressModel->curCoordinate.longitude);
    }
    // Written even without a model, so a failure before the first position still posts "2".
    info["status"] = std::to_string(status);
    fd::NotificationCenter::defaultCenter().post(kNotificationName, this, info);
}

/*
 * Turns one position fix into one city lookup: getLocateCityInfo starts the location service with
 * this object as its delegate, the first fix or error detaches from it, and a fix then goes to the
 * map host as a GET request. The outcome reaches the listener as a model or a message. The object
 * must be owned by a shared_ptr, since both the service and the pending request refer to it
 * weakly.
 */
#include "net/location/IMLocateCityProxy.h"

#include "net/IMHTTPClient.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubPersonalizedProxy.h"

void IMLocateCityProxy::getLocateCityInfo() {
    locationManager = fd::LocationService::create();
    locationManager->delegate = weak_from_this();
    locationManager->desiredAccuracy = 0;
    locationManager->distanceFilter = 1000;
    locationManager->requestWhenInUseAuthorization();
    locationManager->startUserLocationService();
}

void IMLocateCityProxy::detach() {
    if (!locationManager) return;
    locationManager->delegate.reset();
    locationManager->stopUserLocationService();
}

void IMLocateCityProxy::didUpdateUserLocation(const fd::UserLocation& location) {
    // Detaching before the request keeps a further fix from starting a second lookup.
    detach();
    IMCoordinate coordinate{location.coordinate.latitude, location.coordinate.longitude};
    // The pending request does not keep the proxy alive; once its owner lets go, neither outcome
    // is reported.
    std::weak_ptr<IMLocateCityProxy> weak = weak_from_this();
    auto fail = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto listener = self->delegate.lock()) listener->getLocateCityInfoFail("获取城市信息失败！");
    };
    auto client = IMHTTPClient::initWithURL(IMPubPersonalizedProxy::cityLookupURL(coordinate));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [weak, fail](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto self = weak.lock();
            if (!self) return;
            if (reply.isDictionary() && reply.json.contains("result") && reply.json.at("result").is_object()) {
                if (auto listener = self->delegate.lock())
                    listener->getLocateCityInfoSuccess(IMPubAddressDataModelCoding::initWithDictionary(reply.json.at("result")));
                return;
            }
            fail();
        },
        [fail](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { fail(); });
}

void IMLocateCityProxy::didFailToLocateUserWithError(int) {
    detach();
    if (auto listener = delegate.lock()) listener->getLocateCityInfoFail("获取定位信息失败！");
}

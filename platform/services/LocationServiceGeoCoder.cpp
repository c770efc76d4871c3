/*
 * Records geocoding requests and marks them pending until the simulator, or a queued device-place
 * answer, clears the mark and calls the delegate. A refused request returns false and leaves the
 * earlier state as it was.
 */
#include "services/LocationServiceGeoCoder.h"

#include "services/LocationServiceSimulator.h"

#include "foundation/MainQueue.h"

namespace fd {

std::shared_ptr<GeoCodeSearch> GeoCodeSearch::create() {
    auto search = std::shared_ptr<GeoCodeSearch>(new GeoCodeSearch());
    LocationServiceSimulator::shared().add(search);
    return search;
}

GeoCodeSearch::~GeoCodeSearch() = default;

bool GeoCodeSearch::reverseGeoCode(const LocationCoordinate& point) {
    if (LocationServiceSimulator::shared().geoCodeRefuses()) return false;
    lastPoint_ = point;
    pending_ = true;
    if (LocationServiceSimulator::shared().devicePlace()) answerDevicePlaceLater();
    return true;
}

void GeoCodeSearch::answerDevicePlaceLater() {
    std::weak_ptr<GeoCodeSearch> weak = weak_from_this();
    dispatchMain([weak] {
        auto search = weak.lock();
        const auto& place = LocationServiceSimulator::shared().devicePlace();
        // If the simulator answered first, the mark is already cleared and this answer is dropped,
        // as is the second of two answers queued for overlapping requests.
        if (!search || !search->pending_ || !place) return;
        search->pending_ = false;
        if (auto delegate = search->delegate.lock()) delegate->onGetReverseGeoCodeResult(place->address, 0);
    });
}

bool GeoCodeSearch::geoCode(const std::string& city, const std::string& address) {
    if (LocationServiceSimulator::shared().geoCodeRefuses()) return false;
    lastCity_ = city;
    lastAddress_ = address;
    // Unlike a reverse search, this queues no answer even when a device place is set.
    forwardPending_ = true;
    return true;
}

}  // namespace fd

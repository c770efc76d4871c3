#include "services/LocationServiceGeoCoder.h"

#include "services/LocationServiceSimulator.h"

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
    return true;
}

bool GeoCodeSearch::geoCode(const std::string& city, const std::string& address) {
    if (LocationServiceSimulator::shared().geoCodeRefuses()) return false;
    lastCity_ = city;
    lastAddress_ = address;
    forwardPending_ = true;
    return true;
}

}  // namespace fd

#pragma once

#include "services/LocationService.h"

#include <memory>
#include <string>
#include <vector>

namespace fd {

// One place of a reverse geocoding's answer.
struct GeoPlace {
    std::string locality;  // the city, as "北京市"
    std::string name;
};

class GeoCodeSearchDelegate {
public:
    virtual ~GeoCodeSearchDelegate() = default;
    // errorCode 0 means success.
    virtual void onGetReverseGeoCodeResult(const std::string& address, int errorCode) { (void)address, (void)errorCode; }
    // The places found for the point (none when nothing was found).
    virtual void onGetReverseGeoCodePlaces(const std::vector<GeoPlace>& places, int errorCode) {
        (void)places, (void)errorCode;
    }
    // Forward geocoding: `found` is false when the search has no result.
    virtual void onGetGeoCodeResult(bool found, const LocationCoordinate& location, int errorCode) {
        (void)found, (void)location, (void)errorCode;
    }
};

// Reverse geocoding of a point to a street address. The local one answers what the
// LocationServiceSimulator is told. Main thread only.
class GeoCodeSearch : public std::enable_shared_from_this<GeoCodeSearch> {
public:
    static std::shared_ptr<GeoCodeSearch> create();
    ~GeoCodeSearch();

    std::weak_ptr<GeoCodeSearchDelegate> delegate;

    // False when the search refuses to start.
    bool reverseGeoCode(const LocationCoordinate& point);
    bool hasPendingSearch() const { return pending_; }
    // Forward geocoding of an address in a city. False when the search refuses to start.
    bool geoCode(const std::string& city, const std::string& address);
    bool hasPendingGeoCode() const { return forwardPending_; }
    const std::string& lastCity() const { return lastCity_; }
    const std::string& lastAddress() const { return lastAddress_; }
    const LocationCoordinate& lastPoint() const { return lastPoint_; }

private:
    GeoCodeSearch() = default;
    friend class LocationServiceSimulator;
    void answerDevicePlaceLater();
    bool pending_ = false;
    LocationCoordinate lastPoint_;
    bool forwardPending_ = false;
    std::string lastCity_, lastAddress_;
};

}  // namespace fd

#pragma once

#include "services/LocationService.h"

#include <memory>
#include <string>

namespace fd {

class GeoCodeSearchDelegate {
public:
    virtual ~GeoCodeSearchDelegate() = default;
    // errorCode 0 means success.
    virtual void onGetReverseGeoCodeResult(const std::string& address, int errorCode) { (void)address, (void)errorCode; }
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
    const LocationCoordinate& lastPoint() const { return lastPoint_; }

private:
    GeoCodeSearch() = default;
    friend class LocationServiceSimulator;
    bool pending_ = false;
    LocationCoordinate lastPoint_;
};

}  // namespace fd

#pragma once

#include "services/LocationService.h"
#include "services/LocationServiceGeoCoder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fd {

// What the local location services report: tests and the app's demo mode set the fixes,
// failures and geocoding answers here. Main thread only.
class LocationServiceSimulator {
public:
    static LocationServiceSimulator& shared();

    // Reports a position to every started location service.
    void reportLocation(double latitude, double longitude, bool updating = false);
    void reportFailure(int code);
    // Answers every pending reverse geocoding.
    void answerReverseGeoCode(const std::string& address, int errorCode = 0);
    // Answers every pending reverse geocoding with places.
    void answerReverseGeoCodePlaces(const std::vector<GeoPlace>& places, int errorCode = 0);
    // Answers every pending forward geocoding (no location: no result).
    void answerGeoCode(std::optional<LocationCoordinate> location, int errorCode = 0);
    // The device's own place: while set, every location service that starts reports its
    // position, and every reverse geocoding answers its street address (both later on the
    // main run loop); setting it also reports it to the services already running.
    struct DevicePlace {
        LocationCoordinate coordinate;
        std::string address;
    };
    void setDevicePlace(std::optional<DevicePlace> place);
    const std::optional<DevicePlace>& devicePlace() const { return place_; }

    // The error of a location service refused its fixes (the platform's "denied").
    static constexpr int kDeniedError = 1;
    // Location services switched off, with no device place: every location service that
    // starts fails with kDeniedError (later on the main run loop), as on a device whose
    // location services are off. Switched on (the default), a started service waits for the
    // fixes and failures reported here.
    void setLocationServicesEnabled(bool enabled) { enabled_ = enabled; }
    bool locationServicesEnabled() const { return enabled_; }

    // Makes the next reverse geocodings refuse to start.
    void setGeoCodeRefuses(bool refuses) { refuses_ = refuses; }
    bool geoCodeRefuses() const { return refuses_; }

    size_t runningServiceCount() const;
    void reset();

private:
    friend class LocationService;
    friend class GeoCodeSearch;
    void add(const std::shared_ptr<LocationService>& service);
    void add(const std::shared_ptr<GeoCodeSearch>& search);

    std::vector<std::weak_ptr<LocationService>> services_;
    std::vector<std::weak_ptr<GeoCodeSearch>> searches_;
    bool refuses_ = false;
    bool enabled_ = true;
    std::optional<DevicePlace> place_;
};

}  // namespace fd

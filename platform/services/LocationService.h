#pragma once

#include <memory>
#include <string>

namespace fd {

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

// One position report; `updating` is set while the fix is still being refined.
struct UserLocation {
    bool updating = false;
    LocationCoordinate coordinate;
};

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(const UserLocation& location) { (void)location; }
    virtual void didFailToLocateUserWithError(int code) { (void)code; }
};

// The device's location service. This local one has no receiver: it reports what the
// LocationServiceSimulator is told while it is started: the device's place, a failure at once
// when location services are switched off, or the fixes and failures reported to it. Main
// thread only.
class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    static std::shared_ptr<LocationService> create();
    ~LocationService();

    std::weak_ptr<LocationServiceDelegate> delegate;
    double desiredAccuracy = 0;   // metres; 0 = the best there is
    double distanceFilter = 0;    // metres between reports
    bool whenInUseAuthorizationRequested = false;

    void requestWhenInUseAuthorization() { whenInUseAuthorizationRequested = true; }
    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const { return running_; }

private:
    LocationService() = default;
    friend class LocationServiceSimulator;
    void reportDevicePlaceLater();
    void reportSwitchedOffLater();
    bool running_ = false;
};

}  // namespace fd

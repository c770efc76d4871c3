#pragma once

#include "services/LocationService.h"

#include <memory>

class JobObtainCityCoordinateDelegate {
public:
    virtual ~JobObtainCityCoordinateDelegate() = default;
    virtual void obtainCityCoordinate(const fd::LocationCoordinate& coordinate) { (void)coordinate; }
    virtual void obtainCityCoordinateFailed() {}
};

// The locator: reports the device's first settled position once, then stops the location
// service; a failure to locate stops it and reports the failure. Main thread.
class JobObtainCityCoordinate : public fd::LocationServiceDelegate,
                                public std::enable_shared_from_this<JobObtainCityCoordinate> {
public:
    // Starts the location service at once.
    static std::shared_ptr<JobObtainCityCoordinate> init(std::weak_ptr<JobObtainCityCoordinateDelegate> delegate);
    ~JobObtainCityCoordinate() override;

    std::weak_ptr<JobObtainCityCoordinateDelegate> delegate;
    std::shared_ptr<fd::LocationService> locationService;

    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;

private:
    void stop();
    bool reported_ = false;
};

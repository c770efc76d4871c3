#pragma once

#include "positions/cities/JobObtainCityCoordinate.h"

#include <memory>
#include <string>

class IMObtainGPSCityProxy;
struct IMPubAddressDataModel;

class ObtainGPSCityInfoDelegate {
public:
    virtual ~ObtainGPSCityInfoDelegate() = default;
    virtual void obtainGPSCityInfoWithCityNameCityId(const std::string& cityName, const std::string& cityId) = 0;
    virtual void obtainGPSCityInfoError() {}
};

// Finds the device's city: locates once, asks the map service for the place of that position
// and tells the delegate the city, or that the lookup or the locating failed. Main thread.
class JobObtainGPSCityInfoObject : public JobObtainCityCoordinateDelegate,
                                   public std::enable_shared_from_this<JobObtainGPSCityInfoObject> {
public:
    // Starts locating at once.
    static std::shared_ptr<JobObtainGPSCityInfoObject> init(std::weak_ptr<ObtainGPSCityInfoDelegate> delegate = {});
    ~JobObtainGPSCityInfoObject() override;

    std::weak_ptr<ObtainGPSCityInfoDelegate> delegate;
    std::shared_ptr<JobObtainCityCoordinate> coordinate;
    std::shared_ptr<IMPubAddressDataModel> curAddModel;
    std::shared_ptr<IMObtainGPSCityProxy> proxy;

    // A new locator with this object as its delegate.
    void obtainCityCoordinate();
    // The locator's report: looks the place up (a new proxy each time; the lookup keeps this
    // object until it answers).
    void obtainCityCoordinate(const fd::LocationCoordinate& position) override;
    // Locating failed (location services off, no fix): the lookup failed.
    void obtainCityCoordinateFailed() override;
    void stopUserLocationService() {}
};

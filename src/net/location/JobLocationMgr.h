#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "services/LocationService.h"
#include "services/LocationServiceGeoCoder.h"
#include "storage/models/IMPubAddressDataModel.h"

#include <memory>

// Locates the device, finds its street address and its city, and announces each step with
// "JobLoactionSuccess" (object: the manager; userInfo: the address and "status"). Main thread.
class JobLocationMgr : public fd::LocationServiceDelegate,
                       public fd::GeoCodeSearchDelegate,
                       public std::enable_shared_from_this<JobLocationMgr> {
public:
    static constexpr const char* kNotificationName = "JobLoactionSuccess";

    enum Status : unsigned {
        kLocating = 0,
        kFinished = 1,
        kFailed = 2,
        kLocated = 3,
        kAddressAnswered = 4,
        kCityAnswered = 5,
    };

    static JobLocationMgr& sharedInstance();
    static std::shared_ptr<JobLocationMgr> create();

    std::shared_ptr<IMPubAddressDataModel> addressModel;
    std::shared_ptr<IMPubPersonalizedProxy> locationProxy;
    std::shared_ptr<fd::LocationService> locationService;
    std::shared_ptr<fd::GeoCodeSearch> geoCodeSearch;
    unsigned jobLocationStatus = kLocating;

    // Starts a run; returns the last located address (nullptr before the first).
    std::shared_ptr<IMPubAddressDataModel> startLocation();
    unsigned locationStatus() const { return jobLocationStatus; }
    std::shared_ptr<IMPubAddressDataModel> locationData() const { return addressModel; }
    void releaseObject();
    void notificationLocation(unsigned status);

    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;
    void onGetReverseGeoCodeResult(const std::string& address, int errorCode) override;

private:
    void cityAnswered(std::shared_ptr<IMPubAddressDataModel> model, bool success);
};

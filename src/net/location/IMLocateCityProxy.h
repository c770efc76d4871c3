/*
 * Declares a one-shot city lookup and the listener it reports to; the proxy holds the listener
 * weakly, so someone else must own it.
 */
#pragma once

#include "services/LocationService.h"
#include "storage/models/IMPubAddressDataModel.h"

#include <memory>
#include <string>

// Empty defaults let a listener override just the outcome it needs.
class IMLocateCityProxyDelegate {
public:
    virtual ~IMLocateCityProxyDelegate() = default;
    virtual void getLocateCityInfoSuccess(const std::shared_ptr<IMPubAddressDataModel>& model) { (void)model; }
    virtual void getLocateCityInfoFail(const std::string& message) { (void)message; }
};

// Locates the device itself and asks the map service for its city.
class IMLocateCityProxy : public fd::LocationServiceDelegate, public std::enable_shared_from_this<IMLocateCityProxy> {
public:
    std::weak_ptr<IMLocateCityProxyDelegate> delegate;
    std::shared_ptr<fd::LocationService> locationManager;

    // The proxy must be held by a shared_ptr until the answer arrives, or the listener hears
    // nothing.
    void getLocateCityInfo();

    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;

private:
    void detach();
};

/*
 * Keeps weak lists of the services and searches created and plays reports and answers out to their
 * delegates. Reports go to running services, and answers go to pending searches, whose mark is
 * cleared as they are answered. The lists do not keep anything alive, so every pass has to lock
 * each entry and skip those that are gone.
 */
#include "services/LocationServiceSimulator.h"

#include "foundation/MainQueue.h"

#include <algorithm>

namespace fd {

LocationServiceSimulator& LocationServiceSimulator::shared() {
    static LocationServiceSimulator simulator;
    return simulator;
}

void LocationServiceSimulator::add(const std::shared_ptr<LocationService>& service) {
    // Expired entries are cleared only when another is added, so the list may hold dead ones in
    // between.
    std::erase_if(services_, [](const auto& weak) { return weak.expired(); });
    services_.push_back(service);
}

void LocationServiceSimulator::add(const std::shared_ptr<GeoCodeSearch>& search) {
    std::erase_if(searches_, [](const auto& weak) { return weak.expired(); });
    searches_.push_back(search);
}

void LocationServiceSimulator::reportLocation(double latitude, double longitude, bool updating) {
    auto services = services_;  // a delegate may start or stop services while we report
    for (const auto& weak : services) {
        auto service = weak.lock();
        // The state is checked at each service's turn, so one stopped by an earlier delegate in
        // the same pass is skipped. The locked pointer keeps the service alive during its
        // delegate's call.
        if (!service || !service->running_) continue;
        if (auto delegate = service->delegate.lock()) delegate->didUpdateUserLocation({updating, {latitude, longitude}});
    }
}

void LocationServiceSimulator::reportFailure(int code) {
    // Copied for the same reason as in reportLocation.
    auto services = services_;
    for (const auto& weak : services) {
        auto service = weak.lock();
        if (!service || !service->running_) continue;
        if (auto delegate = service->delegate.lock()) delegate->didFailToLocateUserWithError(code);
    }
}

void LocationServiceSimulator::answerReverseGeoCode(const std::string& address, int errorCode) {
    auto searches = searches_;
    for (const auto& weak : searches) {
        auto search = weak.lock();
        if (!search || !search->pending_) continue;
        // Cleared before the delegate runs, so a new search the delegate starts on the same object
        // stays pending instead of being wiped afterwards.
        search->pending_ = false;
        if (auto delegate = search->delegate.lock()) delegate->onGetReverseGeoCodeResult(address, errorCode);
    }
}

// Uses the same pending mark as answerReverseGeoCode, so one search gets either an address or
// places, not both.
void LocationServiceSimulator::answerReverseGeoCodePlaces(const std::vector<GeoPlace>& places, int errorCode) {
    auto searches = searches_;
    for (const auto& weak : searches) {
        auto search = weak.lock();
        if (!search || !search->pending_) continue;
        search->pending_ = false;
        if (auto delegate = search->delegate.lock()) delegate->onGetReverseGeoCodePlaces(places, errorCode);
    }
}

void LocationServiceSimulator::answerGeoCode(std::optional<LocationCoordinate> location, int errorCode) {
    auto searches = searches_;
    for (const auto& weak : searches) {
        auto search = weak.lock();
        if (!search || !search->forwardPending_) continue;
        // Forward searches have their own mark, so a reverse search pending on the same object is
        // unaffected.
        search->forwardPending_ = false;
        if (auto delegate = search->delegate.lock())
            delegate->onGetGeoCodeResult(location.has_value(), location.value_or(LocationCoordinate{}), errorCode);
    }
}

void LocationServiceSimulator::setDevicePlace(std::optional<DevicePlace> place) {
    place_ = std::move(place);
    if (!place_) return;
    // No copy of the list is needed here, because this only queues reports and calls no delegate.
    for (const auto& weak : services_) {
        auto service = weak.lock();
        if (service && service->running_) service->reportDevicePlaceLater();
    }
}

size_t LocationServiceSimulator::runningServiceCount() const {
    // A service that has been destroyed locks to null and is not counted.
    return static_cast<size_t>(std::count_if(services_.begin(), services_.end(), [](const auto& weak) {
        auto service = weak.lock();
        return service && service->running_;
    }));
}

void LocationServiceSimulator::reset() {
    refuses_ = false;
    enabled_ = true;
    place_.reset();
    // Services stay registered but stopped, so position reports still queued for them are dropped
    // on delivery unless they are started again.
    for (const auto& weak : services_)
        if (auto service = weak.lock()) service->running_ = false;
    for (const auto& weak : searches_)
        if (auto search = weak.lock()) search->pending_ = false;
}

}  // namespace fd

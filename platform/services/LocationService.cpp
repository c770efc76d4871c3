/*
 * Turns starting a service into reports queued on the main queue, taking what to report from the
 * simulator, where create() registers each service. Queued reports hold only weak pointers and
 * check the running state again, so a service destroyed or stopped in the meantime reports
 * nothing.
 */
#include "services/LocationService.h"

#include "services/LocationServiceSimulator.h"

#include "foundation/MainQueue.h"

namespace fd {

std::shared_ptr<LocationService> LocationService::create() {
    auto service = std::shared_ptr<LocationService>(new LocationService());
    LocationServiceSimulator::shared().add(service);
    return service;
}

LocationService::~LocationService() = default;

void LocationService::startUserLocationService() {
    running_ = true;
    const auto& simulator = LocationServiceSimulator::shared();
    // A device place takes precedence over switched-off services. With neither, nothing is queued.
    if (simulator.devicePlace()) reportDevicePlaceLater();
    else if (!simulator.locationServicesEnabled()) reportSwitchedOffLater();
}

void LocationService::reportSwitchedOffLater() {
    std::weak_ptr<LocationService> weak = weak_from_this();
    dispatchMain([weak] {
        auto service = weak.lock();
        if (!service || !service->running_) return;
        if (auto delegate = service->delegate.lock())
            delegate->didFailToLocateUserWithError(LocationServiceSimulator::kDeniedError);
    });
}

void LocationService::reportDevicePlaceLater() {
    std::weak_ptr<LocationService> weak = weak_from_this();
    dispatchMain([weak] {
        auto service = weak.lock();
        // The place is read at delivery, so a change made after queuing is what gets reported, and
        // a cleared place drops the report.
        const auto& place = LocationServiceSimulator::shared().devicePlace();
        if (!service || !service->running_ || !place) return;
        if (auto delegate = service->delegate.lock()) delegate->didUpdateUserLocation({false, place->coordinate});
    });
}

void LocationService::stopUserLocationService() { running_ = false; }

}  // namespace fd

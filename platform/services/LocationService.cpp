#include "services/LocationService.h"

#include "services/LocationServiceSimulator.h"

namespace fd {

std::shared_ptr<LocationService> LocationService::create() {
    auto service = std::shared_ptr<LocationService>(new LocationService());
    LocationServiceSimulator::shared().add(service);
    return service;
}

LocationService::~LocationService() = default;

void LocationService::startUserLocationService() { running_ = true; }

void LocationService::stopUserLocationService() { running_ = false; }

}  // namespace fd

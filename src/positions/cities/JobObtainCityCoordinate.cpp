/*
 * Runs one location lookup: init connects the receiver and starts the service, and the first
 * settled position or failure ends it. Both outcomes share reported_, so the receiver hears at
 * most one of them.
 */
#include "positions/cities/JobObtainCityCoordinate.h"

std::shared_ptr<JobObtainCityCoordinate> JobObtainCityCoordinate::init(
    std::weak_ptr<JobObtainCityCoordinateDelegate> delegate) {
    auto locator = std::make_shared<JobObtainCityCoordinate>();
    // Set before the service starts, so an early answer already finds its receiver.
    locator->delegate = std::move(delegate);
    locator->locationService = fd::LocationService::create();
    locator->locationService->delegate = locator;
    locator->locationService->startUserLocationService();
    return locator;
}

JobObtainCityCoordinate::~JobObtainCityCoordinate() { stop(); }

void JobObtainCityCoordinate::stop() {
    if (!locationService) return;
    locationService->delegate.reset();
    locationService->stopUserLocationService();
}

void JobObtainCityCoordinate::didUpdateUserLocation(const fd::UserLocation& location) {
    if (location.updating || reported_) return;
    // Set before stop and the callback, so a nested update is ignored.
    reported_ = true;
    stop();
    if (auto receiver = delegate.lock()) receiver->obtainCityCoordinate(location.coordinate);
}

void JobObtainCityCoordinate::didFailToLocateUserWithError(int) {
    stop();
    if (reported_) return;
    reported_ = true;
    if (auto receiver = delegate.lock()) receiver->obtainCityCoordinateFailed();
}

/*
 * Chains two asynchronous steps, a position from the locator and then a city from the proxy, and
 * reports the outcome to a weakly held delegate. The two obtainCityCoordinate overloads are the
 * two steps: the one without arguments starts locating, the other receives the position. Failures
 * of either step end in the same obtainGPSCityInfoError call.
 */
#include "resumes/search/JobObtainGPSCityInfoObject.h"

#include "net/location/IMObtainGPSCityProxy.h"
#include "storage/models/IMPubAddressDataModel.h"

std::shared_ptr<JobObtainGPSCityInfoObject> JobObtainGPSCityInfoObject::init(
    std::weak_ptr<ObtainGPSCityInfoDelegate> delegate) {
    // A shared pointer must own the object before locating starts, because weak_from_this() would
    // otherwise be empty.
    auto lookup = std::make_shared<JobObtainGPSCityInfoObject>();
    lookup->delegate = std::move(delegate);
    lookup->obtainCityCoordinate();
    return lookup;
}

JobObtainGPSCityInfoObject::~JobObtainGPSCityInfoObject() {
    delegate.reset();
    proxy.reset();
}

void JobObtainGPSCityInfoObject::obtainCityCoordinate() {
    coordinate = JobObtainCityCoordinate::init(weak_from_this());
}

void JobObtainGPSCityInfoObject::obtainCityCoordinate(const fd::LocationCoordinate& position) {
    proxy = std::make_shared<IMObtainGPSCityProxy>();
    auto self = shared_from_this();
    proxy->obtainCityInfoByLocationRespBlock(
        IMCoordinate{position.latitude, position.longitude},
        [self](std::optional<std::vector<std::shared_ptr<IMPubAddressDataModel>>> list, bool success) {
            if (success && list && !list->empty()) {
                // The first place in the list is taken as the answer, and it is kept here even if
                // the delegate has gone.
                self->curAddModel = list->front();
                // A missing name or id reaches the delegate as an empty string, still as a
                // success.
                if (auto receiver = self->delegate.lock())
                    receiver->obtainGPSCityInfoWithCityNameCityId(self->curAddModel->cityName.value_or(""),
                                                                  self->curAddModel->cityId.value_or(""));
                return;
            }
            // A failed request, an absent list and an empty list are all reported as the same
            // error.
            if (auto receiver = self->delegate.lock()) receiver->obtainGPSCityInfoError();
        });
}

void JobObtainGPSCityInfoObject::obtainCityCoordinateFailed() {
    if (auto receiver = delegate.lock()) receiver->obtainGPSCityInfoError();
}

/*
 * Keeps the simulated state of the audio session and the proximity sensor, each shared through one
 * static instance. The output route follows the category alone; the sensor posts its changes to
 * the notification center and does not touch the session.
 */
#include "audio/AudioSession.h"

#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"

namespace fd {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(const std::string& category) {
    // One call uses up the failure and leaves the category as it was; setActive() consumes the
    // same flag.
    if (failNext_) {
        failNext_ = false;
        return false;
    }
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    if (failNext_) {
        failNext_ = false;
        return false;
    }
    active_ = active;
    return true;
}

void AudioSession::requestRecordPermission(std::function<void(bool)> answer) {
    if (!answer) return;
    // Read at the time of asking, so a later setRecordPermission() does not alter an answer
    // already queued.
    bool granted = permission_;
    dispatchMain([answer = std::move(answer), granted] { answer(granted); });
}

std::string AudioSession::outputRoute() const {
    return category_ == kCategoryPlayAndRecord ? "Receiver" : "Speaker";
}

void AudioSession::resetForTesting() { *this = AudioSession(); }

ProximitySensor& ProximitySensor::shared() {
    static ProximitySensor sensor;
    return sensor;
}

void ProximitySensor::setMonitoringEnabled(bool enabled) {
    monitoring_ = enabled;
    if (!enabled) close_ = false;
}

void ProximitySensor::simulate(bool close) {
    if (!monitoring_ || close == close_) return;
    // Stored before the post, so an observer asking proximityState() gets the new value.
    close_ = close;
    NotificationCenter::defaultCenter().post(kStateDidChange, nullptr);
}

void ProximitySensor::resetForTesting() { *this = ProximitySensor(); }

}  // namespace fd

#pragma once

#include <functional>
#include <string>

namespace fd {

// The process's audio session: the category decides where sound goes. While the proximity
// sensor reports the user close, a play-and-record session plays through the earpiece.
class AudioSession {
public:
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

    static AudioSession& sharedInstance();

    bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }
    // The answer handler is called on the main loop with the simulated answer.
    void requestRecordPermission(std::function<void(bool)> answer);
    // "Receiver" (the earpiece) for play-and-record, "Speaker" otherwise.
    std::string outputRoute() const;

    // Tests: make the next category change or activation fail; the recording permission.
    void setFailNextChange(bool fail) { failNext_ = fail; }
    void setRecordPermission(bool granted) { permission_ = granted; }
    void resetForTesting();

private:
    std::string category_ = "AVAudioSessionCategorySoloAmbient";
    bool active_ = false;
    bool failNext_ = false;
    bool permission_ = true;
};

// The device's proximity sensor. State changes are posted, while monitoring is on, as
// "UIDeviceProximityStateDidChangeNotification".
class ProximitySensor {
public:
    static constexpr const char* kStateDidChange = "UIDeviceProximityStateDidChangeNotification";

    static ProximitySensor& shared();
    void setMonitoringEnabled(bool enabled);
    bool isMonitoringEnabled() const { return monitoring_; }
    bool proximityState() const { return close_; }

    // Tests: the user holds the phone to the ear (true) or takes it away.
    void simulate(bool close);
    void resetForTesting();

private:
    bool monitoring_ = false;
    bool close_ = false;
};

}  // namespace fd

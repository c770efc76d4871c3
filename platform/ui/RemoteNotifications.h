#pragma once

#include <optional>
#include <string>

namespace ui {

// The system's remote-notification service, as far as the app sees it: registering gives a
// device token or an error, told to the app delegate on the main run loop. Nothing is sent
// anywhere; the token and the outcome are settable, and registrations are counted.
class RemoteNotifications {
public:
    static RemoteNotifications& shared();

    // Raw bytes: 32 random bytes made on first use unless set.
    std::string deviceToken();
    void setDeviceToken(std::string token);
    // With an error set, registering fails with it (nullopt: registering succeeds).
    void setRegistrationError(std::optional<std::string> error) { error_ = std::move(error); }

    // Application::registerForRemoteNotifications: counts the call and posts the outcome to the
    // delegate's did-register or did-fail-to-register call.
    void registerApplication();
    int registrationCount() const { return registrations_; }
    // A registration succeeded (its outcome was delivered).
    bool isRegistered() const { return registered_; }

    // Hexadecimal text of raw bytes, lower case (how tokens are usually written down).
    static std::string hex(const std::string& bytes);

    void resetForTesting();

private:
    RemoteNotifications() = default;

    std::string token_;
    std::optional<std::string> error_;
    int registrations_ = 0;
    bool registered_ = false;
};

}  // namespace ui

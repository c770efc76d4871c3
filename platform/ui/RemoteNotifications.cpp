/*
 * Stands in for the system's push registration within the process. registerApplication counts the
 * request, settles its outcome from the stored error or token, and posts the delegate call to the
 * main run loop.
 */
#include "ui/RemoteNotifications.h"

#include "foundation/Random.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/ApplicationDelegate.h"

namespace ui {

RemoteNotifications& RemoteNotifications::shared() {
    static RemoteNotifications instance;
    return instance;
}

std::string RemoteNotifications::deviceToken() {
    // Empty means not made yet, so the same token is returned until it is replaced or cleared.
    if (token_.empty()) {
        auto bytes = fd::randomBytes(32);
        token_.assign(bytes.begin(), bytes.end());
    }
    return token_;
}

void RemoteNotifications::setDeviceToken(std::string token) { token_ = std::move(token); }

void RemoteNotifications::registerApplication() {
    ++registrations_;
    // The system answers later, never inside the call that asked.
    std::optional<std::string> error = error_;
    // Error and token are copied now, so changing them before the post runs does not alter this
    // outcome.
    std::string token = error ? std::string() : deviceToken();
    fd::RunLoop::main().post([this, error, token] {
        auto& app = Application::shared();
        // Set before the delegate is told, and even without one. A later failure does not clear
        // it.
        if (!error) registered_ = true;
        auto delegate = app.delegate();
        if (!delegate) return;
        if (error)
            delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(app, *error);
        else
            delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, token);
    });
}

std::string RemoteNotifications::hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would index outside the digits; byte 0xE3 gives "e3".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void RemoteNotifications::resetForTesting() {
    // Outcomes already posted are not withdrawn here.
    token_.clear();
    error_.reset();
    registrations_ = 0;
    registered_ = false;
}

}  // namespace ui

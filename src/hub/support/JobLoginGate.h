#pragma once

#include <functional>

// The app shell's login prompt for guests, which the shell above this library installs at
// launch. needLogin(ask) is false for a logged-in user; for a guest it prompts (ask) or opens
// the login screen and is true. Unset, it only answers whether the user is a guest.
class JobLoginGate {
public:
    static std::function<bool(bool ask)>& hook();
    static bool needLogin(bool ask);
};

#pragma once

#include "storage/memory/IMMemMgr.h"

#include <cstdint>
#include <string>

// The demo employer (user name "demo") logged in as `uid` with a ticket the local peers accept;
// the user's memory is reset first.
inline IMMemMgr& logInDemoEmployer(int64_t uid) {
    auto& user = IMMemMgr::sharedInstance();
    user.resetForTesting();
    user.uid.set(uid);
    user.username = std::string("demo");
    user.userPPU = "PPU=\"UID=" + std::to_string(uid) + "&TK=t1\";";
    return user;
}

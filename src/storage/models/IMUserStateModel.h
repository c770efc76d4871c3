#pragma once

#include <cstdint>

// The user's state as the messaging server reports it; the user state only holds one.
struct IMUserStateModel {
    bool vipState = false;
    bool brokerStare = false;
    int64_t remainCounts = 0;
    int64_t maxCounts = 0;
    int64_t timeStep = 0;
    int64_t timeStamp = 0;
};

#pragma once

#include <cstdint>
#include <string>

// The process-wide sequence counter of the messaging connection: 999 at start, so the first
// number handed out is 1000. Main thread only.
class IMSocketTool {
public:
    // Advances the counter and returns the new value as decimal text.
    static std::string timeStamp();
    // The same as a number.
    static int32_t nextSeq();
    // The value last handed out.
    static int32_t current();

    static void resetForTesting();
};

#include "connection/queue/IMSocketTool.h"

namespace {
int32_t counter = 999;
}

std::string IMSocketTool::timeStamp() { return std::to_string(nextSeq()); }

int32_t IMSocketTool::nextSeq() {
    // Wraps like the signed counter it stands for, without undefined overflow.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
    return counter;
}

int32_t IMSocketTool::current() { return counter; }

void IMSocketTool::resetForTesting() { counter = 999; }

#pragma once

#include <cstdint>

// A post's top placement ("stateId", "topType") and the kind of a commit ("opType").
namespace IMStickyPostCode {
constexpr int64_t kNone = -1;
constexpr int64_t kImmediate = 0;
constexpr int64_t kFree = 2;
constexpr int64_t kPlanned = 4;
}  // namespace IMStickyPostCode

namespace IMStickyPostOption {
constexpr int64_t kNew = 1;
constexpr int64_t kChange = 2;
}  // namespace IMStickyPostOption

#pragma once

#include "promotion/top/IMStickyPostDelegate.h"

#include <cstdint>
#include <string>

class IMStickyPostBase;

namespace StickyPostFinish {
using ChangeReport = void (IMStickyPostDelegate::*)(const IMStickyPostReqInfo&, int64_t);
// After a confirmed commit: hides the loading view and shows the server's text; a change
// (option 2) reports through `change` and pops back past the state screen, a new placement
// (option 1) reports `submitStickyPostSuccess` and pops the create screen. A view that only
// places anew has no change report.
void finish(IMStickyPostBase& view, const std::string& message, int64_t optionType, int64_t state,
            ChangeReport change = nullptr);
}  // namespace StickyPostFinish

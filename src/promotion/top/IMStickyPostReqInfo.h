#pragma once

#include "promotion/top/IMStickyPostCodes.h"

#include <cstdint>
#include <string>

// The post a top-placement flow works on, handed down to every screen and view of it.
class IMStickyPostReqInfo {
public:
    std::string postId;
    std::string postTitle;
    int64_t stickyPostState = IMStickyPostCode::kNone;
};

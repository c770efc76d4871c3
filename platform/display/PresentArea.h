#pragma once

namespace display {

// A rectangle of a frame's pixels that changed and is to be shown.
struct PresentArea {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace display

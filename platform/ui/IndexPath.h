#pragma once

#include <compare>

namespace ui {

// A row (or item) in a section of a list.
struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace ui

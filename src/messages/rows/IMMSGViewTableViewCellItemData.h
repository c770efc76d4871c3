#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

// One row of a message list: what it shows and what a tap or a delete needs.
class IMMSGViewTableViewCellItemData {
public:
    enum Kind : int32_t { System = 0, Team = 1, Visitors = 2, Contact = 3, Recommendations = 9 };

    std::string title;
    std::string detail;  // may hold the app's own "<font ...>" markup
    std::optional<double> time;  // seconds since 1970; none without a message
    std::shared_ptr<ui::Image> image;
    int64_t messageCount = 0;  // 0 no badge, negative a plain dot
    std::any userInfo;
    std::any data;
    bool isOnLine = false;
    int32_t msgItemDataType = 0;

    // Later time first; a missing time counts as 1970. -1, 0 or 1.
    int compare(const IMMSGViewTableViewCellItemData& other) const;
};

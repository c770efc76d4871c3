#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Image;
}

// The 45 x 45 row picture with the unread badge over its lower right corner: a count pill
// ("99+" from 100 on), or a plain dot for a negative count.
class IMMSGViewTableViewCellIcon : public ui::View {
public:
    explicit IMMSGViewTableViewCellIcon(const ui::Rect& frame);
    std::string typeName() const override { return "IMMSGViewTableViewCellIcon"; }

    int64_t messageCount() const { return messageCount_; }
    void setMessageCount(int64_t count);
    const std::shared_ptr<ui::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<ui::Image> image);
    void setIconBGColor(const ui::Color& color);
    void setIconTextColor(const ui::Color& color);

    // The badge's text and width for the count; "" and 0 when no pill is drawn.
    static std::string badgeText(int64_t count);
    static double badgeWidth(int64_t count);
    // How often the view asked to be redrawn (a changed value asks, the same value does not).
    int redraws() const { return redraws_; }

    void drawContent(cairo_t* cr) const override;

private:
    void redraw() {
        ++redraws_;
        setNeedsDisplay();
    }
    int64_t messageCount_ = 0;
    ui::Color iconBGColor_;
    ui::Color iconTextColor_;
    std::shared_ptr<ui::Image> image_;
    int redraws_ = 0;
};

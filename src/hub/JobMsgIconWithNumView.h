#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}
class IMUserHeaderView;

// A row's round icon: a picture or an initials avatar, with the unread count on a badge at the
// bottom right ("99+" from 100 on; a negative count is a small dot). It draws outside its
// bounds.
class JobMsgIconWithNumView : public ui::View {
public:
    JobMsgIconWithNumView();
    std::string typeName() const override { return "JobMsgIconWithNumView"; }
    // The badge's text, for scenarios and tests ("" without one).
    std::string displayedText() const override;

    bool showCount() const { return showCount_; }
    void setShowCount(bool show);
    const ui::Color& iconBGColor() const { return iconBGColor_; }
    void setIconBGColor(const ui::Color& color);
    const ui::Color& iconTextColor() const { return iconTextColor_; }
    void setIconTextColor(const ui::Color& color);
    ui::Color iconBorderColor = ui::Color::whiteColor();
    std::shared_ptr<ui::Image> image() const { return image_; }
    void setImage(std::shared_ptr<ui::Image> image);
    int64_t messageCount() const { return messageCount_; }
    void setMessageCount(int64_t count);
    std::shared_ptr<IMUserHeaderView> headerView;

    // The avatar takes this view's size and the short name (empty: no avatar).
    void setUserNameIsOnline(const std::optional<std::string>& name, bool isOnline);

    // The badge's rectangle in this view (empty for count 0; the dot for a negative count).
    ui::Rect badgeRect() const;

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    bool showCount_ = true;
    ui::Color iconBGColor_;
    ui::Color iconTextColor_ = ui::Color::whiteColor();
    std::shared_ptr<ui::Image> image_;
    int64_t messageCount_ = 0;
};

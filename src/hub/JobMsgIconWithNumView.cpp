#include "hub/JobMsgIconWithNumView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/DrawnState.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"
#include "widgets/avatar/IMUserHeaderView.h"

#include <cairo.h>

namespace {
const ui::Font kBadgeFont = ui::Font::named("Arial", 12);

bool sameColor(const ui::Color& a, const ui::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

JobMsgIconWithNumView::JobMsgIconWithNumView() : iconBGColor_(ColorAdditions::imQvRedColor()) {
    headerView = std::make_shared<IMUserHeaderView>();
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(false);
}

std::string JobMsgIconWithNumView::displayedText() const {
    if (messageCount_ <= 0) return "";
    return messageCount_ >= 100 ? "99+" : std::to_string(messageCount_);
}

void JobMsgIconWithNumView::setShowCount(bool show) {
    if (show == showCount_) return;
    showCount_ = show;
}

void JobMsgIconWithNumView::setIconBGColor(const ui::Color& color) {
    if (sameColor(color, iconBGColor_)) return;
    iconBGColor_ = color;
}

void JobMsgIconWithNumView::setIconTextColor(const ui::Color& color) {
    if (sameColor(color, iconTextColor_)) return;
    iconTextColor_ = color;
}

void JobMsgIconWithNumView::setImage(std::shared_ptr<ui::Image> image) {
    if (image == image_) return;
    image_ = std::move(image);
}

void JobMsgIconWithNumView::setMessageCount(int64_t count) {
    if (count == messageCount_) return;
    messageCount_ = count;
}

void JobMsgIconWithNumView::setUserNameIsOnline(const std::optional<std::string>& name, bool isOnline) {
    headerView->setFrameUserNameIsOnLine(ui::Rect(0, 0, bounds().width(), bounds().height()), name, isOnline);
}

ui::Rect JobMsgIconWithNumView::badgeRect() const {
    const double w = bounds().width(), h = bounds().height();
    if (messageCount_ == 0) return ui::Rect(0, 0, 0, 0);
    if (messageCount_ < 0) return ui::Rect(w - 6 - w / 12, h - 6 - w / 12, 6, 6);
    const double width = messageCount_ >= 100 ? 25.5 : 17;
    return ui::Rect(w - width, h - 17, width, 17);
}

void JobMsgIconWithNumView::drawContent(cairo_t* cr) const {
    const ui::Rect all(0, 0, bounds().width(), bounds().height());
    if (image_) image_->draw(cr, all);
    headerView->drawContent(cr);
    if (messageCount_ == 0) return;
    const ui::Rect badge = badgeRect();
    cairo_save(cr);
    if (messageCount_ < 0) {
        ui::Path::roundedRect(badge, badge.height() / 2).apply(cr);
        cairo_set_source_rgba(cr, iconBGColor_.r, iconBGColor_.g, iconBGColor_.b, iconBGColor_.a);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    ui::Path::roundedRect(badge, 8.5).apply(cr);
    cairo_set_source_rgba(cr, iconBGColor_.r, iconBGColor_.g, iconBGColor_.b, iconBGColor_.a);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, iconBorderColor.r, iconBorderColor.g, iconBorderColor.b, iconBorderColor.a);
    cairo_stroke(cr);
    cairo_restore(cr);
    const std::string text = displayedText();
    const ui::Size size = StringSizeAdditions::imSizeWithFont(text, kBadgeFont);
    ui::TextLayoutOptions options;
    options.font = kBadgeFont;
    ui::TextLayout layout(text, options);
    layout.draw(cr, {badge.x() + (badge.width() - size.width) / 2, badge.y() + (badge.height() - size.height) / 2}, 0,
                iconTextColor_);
}

void JobMsgIconWithNumView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(image_.get()), s.add(messageCount_), s.add(showCount_), s.add(iconBGColor_), s.add(iconBorderColor);
    s.add(iconTextColor_);
    if (headerView) headerView->addDrawnState(s);
}

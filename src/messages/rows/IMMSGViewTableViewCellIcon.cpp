#include "messages/rows/IMMSGViewTableViewCellIcon.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

#include <cairo.h>

namespace {

bool same(const ui::Color& a, const ui::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

ui::Font badgeFont() { return ui::Font::named("Arial", 10); }

}  // namespace

IMMSGViewTableViewCellIcon::IMMSGViewTableViewCellIcon(const ui::Rect& frame)
    : ui::View(frame), iconBGColor_(ColorAdditions::imBadgeBkgColor()), iconTextColor_(ui::Color::whiteColor()) {
    setBackgroundColor(ui::Color::clear());
}

void IMMSGViewTableViewCellIcon::setMessageCount(int64_t count) {
    if (count == messageCount_) return;
    messageCount_ = count;
    redraw();
}

void IMMSGViewTableViewCellIcon::setImage(std::shared_ptr<ui::Image> image) {
    if (image == image_) return;
    image_ = std::move(image);
    redraw();
}

void IMMSGViewTableViewCellIcon::setIconBGColor(const ui::Color& color) {
    if (same(color, iconBGColor_)) return;
    iconBGColor_ = color;
    redraw();
}

void IMMSGViewTableViewCellIcon::setIconTextColor(const ui::Color& color) {
    if (same(color, iconTextColor_)) return;
    iconTextColor_ = color;
    redraw();
}

std::string IMMSGViewTableViewCellIcon::badgeText(int64_t count) {
    if (count < 1) return "";
    return count >= 100 ? "99+" : std::to_string(count);
}

double IMMSGViewTableViewCellIcon::badgeWidth(int64_t count) {
    if (count < 1) return 0;
    return count >= 100 ? 28 : count >= 10 ? 21 : 14;
}

void IMMSGViewTableViewCellIcon::drawContent(cairo_t* cr) const {
    if (!image_) return;
    ui::Rect b = bounds();
    double w = b.width(), h = b.height();
    image_->draw(cr, ui::Rect(0, 0, w, h));
    const ui::Color& bg = iconBGColor_;
    if (messageCount_ >= 1) {
        double bw = badgeWidth(messageCount_);
        ui::Rect pill(w - bw, h - 14, bw, 14);
        cairo_save(cr);
        ui::Path::roundedRect(pill, 7).apply(cr);
        cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
        cairo_fill(cr);
        cairo_restore(cr);
        std::string text = badgeText(messageCount_);
        ui::Size t = StringSizeAdditions::imSizeWithFont(text, badgeFont());
        ui::TextLayoutOptions o;
        o.font = badgeFont();
        ui::TextLayout layout(text, o);
        layout.draw(cr, {pill.x() + (bw - t.width) / 2, pill.y() + (14 - t.height) / 2}, 0, iconTextColor_);
    } else if (messageCount_ < 0) {
        cairo_save(cr);
        ui::Path::oval(ui::Rect(w - 8, h - 6, 6, 6)).apply(cr);
        cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

/*
 * Lays out a centred label between two thin lines, and sets up a plain white label. The
 * separator's optional settings are copied into its label at layout time, the label is fitted to
 * its text, and the space left on each side becomes a line. drawLine then renders each line into a
 * bitmap of the size just set.
 */
#include "widgets/text/IMTextFields.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Screen.h"

#include <cairo.h>

IMSeparatorTextView::IMSeparatorTextView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    left_ = ui::make<ui::ImageView>();
    right_ = ui::make<ui::ImageView>();
    addSubview(left_);
    addSubview(right_);
    label_ = ui::make<ui::Label>(bounds());
    label_->setBackgroundColor(ui::Color::clear());
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setFont(FontAdditions::im26pxFont());
    label_->setTextColor(ui::Color::whiteColor());
    addSubview(label_);
}

void IMSeparatorTextView::layoutSubviews() {
    ui::View::layoutSubviews();
    // An unset option leaves the label as it is, so the constructor's font and colour serve as
    // defaults.
    if (textFont) label_->setFont(*textFont);
    if (textColor) label_->setTextColor(*textColor);
    if (text) label_->setText(*text);
    double width = frame().width(), height = frame().height();
    double w = label_->sizeThatFits(label_->frame().size).width;
    // The label gets 5 points of air on each side. In a view 200 wide, a text 60 wide gives x = 65
    // and width 70, leaving lines of 65 at both ends.
    label_->setFrame({(width - w) * 0.5 - 5, 0, w + 10, height});
    double lx = label_->frame().x(), lw = label_->frame().width();
    left_->setFrame({0, height * 0.5 - 0.5, lx, 0.5});
    right_->setFrame({lx + lw, height * 0.5 - 0.5, width - lx - lw, 0.5});
    // The lines are drawn into the image views' pictures once their sizes are known.
    drawLine(*left_);
    drawLine(*right_);
}

void IMSeparatorTextView::drawLine(ui::ImageView& line) const {
    ui::Size size = line.frame().size;
    double scale = ui::Screen::main().scale();
    // Points become pixels, rounded to nearest: 65 by 0.5 at scale 2 gives 130 by 1. A label that
    // fills the view leaves no width, and such a line is skipped.
    int pw = int(size.width * scale + 0.5), ph = int(size.height * scale + 0.5);
    if (pw <= 0 || ph <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    // From here on coordinates are in points, matching the frame.
    cairo_scale(cr, scale, scale);
    if (auto old = line.image()) old->draw(cr, {0, 0, size.width, size.height});
    ui::Color c = lineColor.value_or(ColorAdditions::colorWithStringColorAlpha("#9f9791", 1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, size.width, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    line.setImage(ui::Image::fromSurface(surface, scale));
    cairo_surface_destroy(surface);
}

IMCustomLable::IMCustomLable(const ui::Rect& frame, const std::string& textContent) : ui::Label(frame) {
    setText(textContent);
    setBackgroundColor(ui::Color::clear());
    setTextColor(ui::Color::whiteColor());
    setFont(ui::Font::systemFont(14));
}

/*
 * Draws a text button whose corners can be rounded one by one. The label is a subview centred by
 * layoutSubviews, the background is painted with cairo in drawContent, and a finished tap goes to
 * the weakly held delegate.
 */
#include "pictures/IMImageChooseOptionButton.h"

#include "base/screen/StringSizeAdditions.h"
#include "ui/DrawnState.h"
#include "ui/GestureRecognizer.h"

#include <cairo.h>
#include <cmath>

IMImageChooseOptionButton::IMImageChooseOptionButton(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    optionLabel = ui::make<ui::Label>();
    optionLabel->setFont(ui::Font::systemFont(18));
    optionLabel->setTextColor(ui::Color::rgba(240 / 255.0, 164 / 255.0, 34 / 255.0));
    addSubview(optionLabel);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::Ended) return;
        if (auto d = delegate.lock()) d->imImageChooseOptionButtonOnTap(*this);
    });
    addGestureRecognizer(tap);
}

void IMImageChooseOptionButton::setTitle(const std::string& title) {
    optionLabel->setText(title);
    // The label's frame is computed from its text, so a new title needs a new layout.
    setNeedsLayout();
}

void IMImageChooseOptionButton::layoutSubviews() {
    ui::Size size = StringSizeAdditions::imSizeWithFont(optionLabel->text(), optionLabel->font());
    ui::Rect b = bounds();
    // Centred even when wider than the button: it overflows on both sides.
    optionLabel->setFrame({(b.size.width - size.width) / 2, (b.size.height - size.height) / 2, size.width, size.height});
}

void IMImageChooseOptionButton::drawContent(cairo_t* cr) const {
    ui::Rect b = bounds();
    double r = 5, x = 0, y = 0, w = b.size.width, h = b.size.height;
    // A corner whose bit is not set gets radius 0, which shrinks its arc to a point and leaves it
    // square.
    auto radius = [this, r](unsigned corner) { return (roundingCorners & corner) ? r : 0.0; };
    cairo_new_path(cr);
    // Angles run clockwise because y points down, starting from the top right. For a button of 100
    // by 40 with this corner rounded, the centre is (95, 5) and the arc runs from (95, 0) to (100,
    // 5). Cairo joins each arc to the previous one with a straight line, which forms the sides.
    cairo_arc(cr, x + w - radius(CornerTopRight), y + radius(CornerTopRight), radius(CornerTopRight), -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius(CornerBottomRight), y + h - radius(CornerBottomRight), radius(CornerBottomRight), 0, M_PI / 2);
    cairo_arc(cr, x + radius(CornerBottomLeft), y + h - radius(CornerBottomLeft), radius(CornerBottomLeft), M_PI / 2, M_PI);
    cairo_arc(cr, x + radius(CornerTopLeft), y + radius(CornerTopLeft), radius(CornerTopLeft), M_PI, 3 * M_PI / 2);
    // Closing the path draws the top edge, from the top left arc back to the first one.
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 245 / 255.0, 242 / 255.0, 240 / 255.0);
    cairo_fill(cr);
}

void IMImageChooseOptionButton::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // drawContent depends on this field, so it belongs to the drawn state beside what the base
    // view adds.
    s.add(roundingCorners);
}

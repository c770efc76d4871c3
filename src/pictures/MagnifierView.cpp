/*
 * Draws an enlarged piece of another image view, centred on the touch point, inside a small
 * bordered square that setTouchPoint places near the top of its superview.
 */
#include "pictures/MagnifierView.h"

#include "ui/DrawnState.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

#include <cairo.h>

MagnifierView::MagnifierView() : ui::View(ui::Rect{0, 0, kSide, kSide}) {
    layer().setBorderColor(ui::Color::lightGray());
    layer().setBorderWidth(3);
    layer().setCornerRadius(10);
    setClipsToBounds(true);
}

// Takes just the origin; the size asked for is dropped, so the loupe stays square and the drawing
// can rely on kSide.
void MagnifierView::setFrame(const ui::Rect& frame) { ui::View::setFrame({frame.origin.x, frame.origin.y, kSide, kSide}); }

void MagnifierView::setTouchPoint(ui::Point p) {
    touchPoint_ = p;
    // A touch at (60, 90) counts as top left, so on a screen 320 wide the centre goes to x = 280;
    // a touch at (101, 90) puts it at x = 40, covering x from 0 to 80 and y from 65 to 145.
    bool nearTopLeft = p.x <= 100 && p.y <= 100;
    setCenter({nearTopLeft ? ui::Screen::main().size().width - 40 : 40, 105});
}

void MagnifierView::drawContent(cairo_t* cr) const {
    if (!viewToMagnify) return;
    auto image = viewToMagnify->image();
    if (!image) return;
    cairo_save(cr);
    // Read from the last step back: the touch point moves to the origin, is enlarged, then moves
    // to the middle. With a touch at x = 100, picture x = 108 lands at 40 + 2.5 * 8 = 60.
    cairo_translate(cr, kSide / 2, kSide / 2);
    cairo_scale(cr, kZoom, kZoom);
    cairo_translate(cr, -touchPoint_.x, -touchPoint_.y);
    ui::Rect b = viewToMagnify->bounds();
    image->draw(cr, {0, 0, b.size.width, b.size.height});
    cairo_restore(cr);
}

void MagnifierView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // Lists what drawContent reads: the view, its image and the touch point. A new input to the
    // drawing belongs here too.
    s.add(viewToMagnify.get()), s.add(viewToMagnify ? viewToMagnify->image().get() : nullptr);
    s.add(touchPoint_.x), s.add(touchPoint_.y);
}

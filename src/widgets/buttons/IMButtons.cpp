/*
 * Arranges the contents of two kinds of button, builds preset buttons and cells, paints section
 * gaps and filters scroll view touches. Both button layouts let ui::Button lay itself out first,
 * then find labels and image views among the subviews by type and override their frames. The
 * header and footer gaps share one painter and differ in where its line runs. The classes do not
 * depend on each other.
 */
#include "widgets/buttons/IMButtons.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/ViewAdditions.h"
#include "ui/ImageView.h"

#include <cairo.h>

#include <cmath>

// ---- right arrow button

IMRightArrowButton::IMRightArrowButton() : ui::Button(ui::ButtonType::Custom) {}

void IMRightArrowButton::layoutSubviews() {
    // Must run first, or the base layout would overwrite the frames set below.
    ui::Button::layoutSubviews();
    std::vector<ui::Label*> labels;
    ui::ImageView* icon = nullptr;
    for (auto& s : subviews()) {
        if (auto* l = dynamic_cast<ui::Label*>(s.get())) labels.push_back(l);
        // With several image views the last one is taken as the icon, while every label is kept. A
        // button lacking either kind keeps the base layout.
        if (auto* i = dynamic_cast<ui::ImageView*>(s.get())) icon = i;
    }
    if (!labels.empty() && icon) resizeSubviewsIconView(labels, *icon);
}

void IMRightArrowButton::resizeSubviewsIconView(const std::vector<ui::Label*>& labels, ui::ImageView& icon) {
    double W = bounds().width(), H = bounds().height();
    ui::Size is = icon.frame().size;
    // With a width of 100 and a 12-point icon, x is 100 - 15 - 6 = 79, or 88 when compact.
    // Truncating keeps the icon on whole points.
    double x = std::trunc(contentCompact ? W - is.width : W - 15 - is.width / 2);
    double y = std::trunc((H - is.height) / 2);
    icon.setFrame(ui::Rect(x, y, is.width, is.height));
    for (auto* l : labels) {
        // The label ends 7 points before the icon, or 2 when compact, and long text is cut with an
        // ellipsis rather than running under it.
        l->setFrame(ui::Rect(0, 0, x - (contentCompact ? 2 : 7), H));
        l->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        l->setTextAlignment(labAlignment);
    }
}

// ---- image button

IMImageButton::IMImageButton() : ui::Button(ui::ButtonType::Custom) {}

void IMImageButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    double W = bounds().width(), H = bounds().height();
    for (auto& s : subviews()) {
        if (auto* l = dynamic_cast<ui::Label*>(s.get())) {
            l->setFrame(ui::Rect(2, H - 20, W - 4, 20));
            l->setTextAlignment(ui::TextAlignment::Center);
            // The font has to be set before measuring, because the height found below decides the
            // final frame.
            l->setFont(imgFont.value_or(ui::Font::systemFont(10)));
            double th = l->sizeThatFits({W - 4, 0}).height;
            // Writes the normalised value back to the public field, so the initial 0 reads as 2
            // after the first layout.
            deltaRangeValue = deltaRangeValue == 12 ? 12 : 2;
            // Replaces the provisional 20-point frame with one of the measured height. With H =
            // 60, a 12-point title and a distance of 2, the title starts at 46.
            l->setFrame(ui::Rect(2, H - th - deltaRangeValue, W - 4, th));
        } else if (auto* i = dynamic_cast<ui::ImageView*>(s.get())) {
            // The image keeps the size the base layout gave it and is just moved.
            ui::Size is = i->frame().size;
            i->setFrame(ui::Rect((W - is.width) / 2, 10, is.width, is.height));
        }
    }
}

// ---- custom button

std::shared_ptr<IMCustomButton> IMCustomButton::buttonWithCUstomTypeWithFrameWithTitle(int type,
                                                                                       const ui::Rect& frame,
                                                                                       const std::string& title) {
    auto b = ui::make<IMCustomButton>();
    // Other types return a plain button: the frame, title and corner radius are not applied.
    if (type != 1 && type != 2) return b;
    b->layer().setCornerRadius(5);
    b->setFrame(frame);
    if (type == 1) {
        b->setBackgroundColor(ui::Color::clear());
    } else {
        b->setTitleColor(ui::Color::whiteColor());
        b->setBackgroundColor(ColorAdditions::imQvOrangeColor());
        // One image serves the normal state and a darker one the highlighted state, so pressing
        // changes the colour without further code.
        b->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::imQvOrangeColor()));
        b->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::colorWithStringColorAlpha("#c45b00", 1)),
                              ui::StateHighlighted);
        ViewAdditions::layerSetCornerRadius(*b, 5);
    }
    b->setTitle(title);
    b->titleLabel().setFont(ui::Font::boldSystemFont(18));
    return b;
}

// ---- cell

IMTableViewCell::IMTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // Sized from the cell's bounds at construction, before a list has laid the cell out.
    selectedBackgroundView = ui::make<ui::View>(bounds());
    selectedBackgroundView->setBackgroundColor(ColorAdditions::imCellSelectedColor());
}

// ---- section gaps

namespace {

// Fills the whole gap, then strokes a line across it at lineY. Cairo centres a stroke on its path,
// so a line at 0 or at the full height has half of its 1-point width inside the bounds.
void drawGap(cairo_t* cr, const ui::Rect& b, double lineY) {
    ui::Color fill = ColorAdditions::colorWithStringColorAlpha("#EDEFF1", 1);
    ui::Color line = ColorAdditions::colorWithStringColorAlpha("#E2E2E4", 1);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, b.width(), b.height());
    cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a);
    cairo_fill(cr);
    cairo_move_to(cr, 0, lineY);
    cairo_line_to(cr, b.width(), lineY);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, line.r, line.g, line.b, line.a);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

IMUITableViewSectionHeaderView::IMUITableViewSectionHeaderView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
}

// The line runs along the bottom edge here and along the top edge in the footer.
void IMUITableViewSectionHeaderView::drawContent(cairo_t* cr) const { drawGap(cr, bounds(), bounds().height()); }

IMUITableViewSectionFooterView::IMUITableViewSectionFooterView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
}

void IMUITableViewSectionFooterView::drawContent(cairo_t* cr) const { drawGap(cr, bounds(), 0); }

// ---- scroll view

void IMScrollView::touchesBegan(const ui::Touch& t) {
    // Each of the three handlers checks the drag state anew, so a touch passed on at its start is
    // no longer passed on once a drag has begun.
    if (!isDragging()) ui::ScrollView::touchesBegan(t);
}

void IMScrollView::touchesMoved(const ui::Touch& t) {
    if (!isDragging()) ui::ScrollView::touchesMoved(t);
}

void IMScrollView::touchesEnded(const ui::Touch& t) {
    if (!isDragging()) ui::ScrollView::touchesEnded(t);
}

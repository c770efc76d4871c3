/*
 * Builds and paints the bars and labels around the album grid. The title and foot bars have a
 * clear background and paint their own fill and lines with cairo, while their text and buttons are
 * subviews positioned through layout settings. The complete button instead places its two labels
 * by hand, from measured text sizes. Changes to text therefore have to ask for a new layout, as
 * setTitleText and setMark do.
 */
#include "pictures/IMPhotoAlbumBrowserBars.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/DrawnState.h"
#include "ui/GestureRecognizer.h"
#include "widgets/layout/LayoutElement.h"

#include <cairo.h>

// The .0 keeps the division in floating point: 102 / 255.0 is 0.4, where integer division would
// give 0.
ui::Color albumOrange() { return ui::Color::rgba(1, 102 / 255.0, 44 / 255.0); }

std::shared_ptr<ui::Label> makeTitleBarCancel(std::function<void()> onTap) {
    auto label = ui::make<ui::Label>();
    label->setText("取 消");
    label->setTextColor(albumOrange());
    label->setUserInteractionEnabled(true);
    // Only the measured width and the height matter here. The origin is a placeholder, as the
    // layout settings below decide the position.
    label->setFrame({0, 0, StringSizeAdditions::imSizeWithFont("取 消", label->font()).width, 63});
    LayoutElement::setRight(*label, 20);
    LayoutElement::setVerticalCenter(*label, 10);
    LayoutElement::setIncludeInLayout(*label, true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The callback is copied into the closure because the parameter is gone once this function
    // returns. An empty callback is skipped, since calling it would throw.
    tap->addAction([onTap](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended && onTap) onTap();
    });
    label->addGestureRecognizer(tap);
    return label;
}

IMPhotoAlbumBrowserTitleView::IMPhotoAlbumBrowserTitleView() : bgColor(ui::Color::rgba(247 / 255.0, 247 / 255.0, 247 / 255.0, 0.8)) {
    setBackgroundColor(ui::Color::clear());
    titleLabel = ui::make<ui::Label>();
    titleLabel->setTextColor(albumOrange());
    LayoutElement::setHorizontalCenter(*titleLabel, 0);
    LayoutElement::setVerticalCenter(*titleLabel, 10);
    LayoutElement::setIncludeInLayout(*titleLabel, true);
    addSubview(titleLabel);
}

void IMPhotoAlbumBrowserTitleView::setTitleText(const std::string& text) {
    titleLabel->setText(text);
    ui::Size size = StringSizeAdditions::imSizeWithFont(text, titleLabel->font());
    // The label is resized around its old origin, and the layout asked for next centres it again
    // for the new width.
    titleLabel->setFrame({titleLabel->frame().origin.x, titleLabel->frame().origin.y, size.width, size.height});
    setNeedsLayout();
}

void IMPhotoAlbumBrowserTitleView::drawContent(cairo_t* cr) const {
    ui::Rect b = bounds();
    cairo_set_source_rgba(cr, bgColor.r, bgColor.g, bgColor.b, bgColor.a);
    cairo_rectangle(cr, 0, 0, b.size.width, b.size.height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 178 / 255.0, 178 / 255.0, 178 / 255.0);
    cairo_set_line_width(cr, 1);
    // Cairo centres a stroke on its path, so with a height of 63 this line spans 62.5 to 63.5 and
    // has half its width inside the bar.
    cairo_move_to(cr, 0, b.size.height);
    cairo_line_to(cr, b.size.width, b.size.height);
    cairo_stroke(cr);
}

IMPhotoAlbumBrowserFootView::IMPhotoAlbumBrowserFootView() { setBackgroundColor(ui::Color::clear()); }

void IMPhotoAlbumBrowserFootView::drawContent(cairo_t* cr) const {
    ui::Rect b = bounds();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, b.size.width, b.size.height);
    cairo_fill(cr);
    const double greys[] = {249, 247, 246, 245, 227, 229};
    cairo_set_line_width(cr, 0.5);
    for (int i = 0; i < 6; ++i) {
        // The step equals the line width, so the lines touch without gaps: y runs 0, 0.5, 1 and so
        // on to 2.5, shading from grey 249 to 229. The white fill must come first or it would
        // cover them.
        double g = greys[i] / 255.0, y = i * 0.5;
        cairo_set_source_rgb(cr, g, g, g);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, b.size.width, y);
        cairo_stroke(cr);
    }
}

IMPhotoAlbumBrowserCompleteButton::IMPhotoAlbumBrowserCompleteButton(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    titleLabel = ui::make<ui::Label>();
    // Copies the member's initial value. Changing title afterwards does not reach the label.
    titleLabel->setText(title);
    titleLabel->setTextColor(ui::Color::gray());
    titleLabel->setFont(ui::Font::systemFont(18));
    addSubview(titleLabel);
    markLabel = ui::make<ui::Label>();
    markLabel->setTextAlignment(ui::TextAlignment::Center);
    markLabel->setTextColor(ColorAdditions::imGrayFontColor());
    markLabel->setFont(ui::Font::systemFont(18));
    // The count stays hidden until setShowMark(true); setMark alone does not reveal it.
    markLabel->setHidden(true);
    addSubview(markLabel);
}

// Both labels are recoloured on each call, so a colour given through setMarkTextColor lasts only
// until the next setMark.
void IMPhotoAlbumBrowserCompleteButton::setMark(long mark) {
    mark_ = mark;
    markLabel->setText("（" + std::to_string(mark) + "）");
    // The system orange from one tick on.
    ui::Color colour = mark >= 1 ? ui::Color::rgba(1, 0.5, 0) : ColorAdditions::imGrayFontColor();
    titleLabel->setTextColor(colour);
    markLabel->setTextColor(colour);
    // The count's width changes with its digits, for example from 9 to 10, so the labels have to
    // be placed again.
    setNeedsLayout();
}

// Works leftwards from the right edge. In a width of 100, with a title 36 wide and a count 30
// wide, the title starts at 64 and the count at 34. A longer count grows to the left and the title
// stays put.
void IMPhotoAlbumBrowserCompleteButton::layoutSubviews() {
    ui::Rect b = bounds();
    ui::Size t = StringSizeAdditions::imSizeWithFont(titleLabel->text(), titleLabel->font());
    ui::Size m = StringSizeAdditions::imSizeWithFont(markLabel->text(), markLabel->font());
    titleLabel->setFrame({b.size.width - t.width, (b.size.height - t.height) / 2, t.width, t.height});
    markLabel->setFrame({b.size.width - t.width - m.width, (b.size.height - m.height) / 2, m.width, m.height});
}

// drawContent paints from bgColor, so the colour is added to the state that the base class
// reports.
void IMPhotoAlbumBrowserTitleView::addDrawnState(ui::DrawnState& s) const {
    Group::addDrawnState(s);
    s.add(bgColor);
}

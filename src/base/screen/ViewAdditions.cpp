/*
 * Offers small operations on a view passed in by the caller: changing one part of its frame,
 * finding its controller, removing or adding subviews, and duplicating labels and buttons. The
 * frame setters read the current frame, change one part and write it back, so calls can follow one
 * another in any order. The copy methods build a new object and fill it through two shared
 * helpers, first the general view look, then the text look.
 */
#include "base/screen/ViewAdditions.h"

#include "base/screen/ColorAdditions.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

#include <cstdlib>

namespace {
// Trailing text is ignored and unreadable text gives 0, so "12.5pt" is 12.5 and "abc" would set a
// width or height of 0.
double numberValue(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Only the properties listed here are carried over, so a further one has to be added by hand. The
// frame is among them, so a copy put into the same parent lies exactly over its source.
void copyViewLook(const ui::View& from, ui::View& to) {
    to.setFrame(from.frame());
    to.setAlpha(from.alpha());
    to.setHidden(from.isHidden());
    to.setBackgroundColor(from.backgroundColor());
    to.setClipsToBounds(from.clipsToBounds());
    to.setTag(from.tag());
    to.setUserInteractionEnabled(from.isUserInteractionEnabled());
    to.setContentMode(from.contentMode());
    to.setAccessibilityLabel(from.accessibilityLabel());
    to.layer().setCornerRadius(from.layer().cornerRadius());
    to.layer().setBorderWidth(from.layer().borderWidth());
    to.layer().setBorderColor(from.layer().borderColor());
}

void copyLabelLook(const ui::Label& from, ui::Label& to) {
    // Attributed text is preferred because copying the plain text would lose the styling of single
    // runs.
    if (from.attributedText()) to.setAttributedText(from.attributedText());
    else to.setText(from.text());
    to.setFont(from.font());
    to.setTextColor(from.textColor());
    to.setHighlightedTextColor(from.highlightedTextColor());
    to.setTextAlignment(from.textAlignment());
    to.setNumberOfLines(from.numberOfLines());
    to.setLineBreakMode(from.lineBreakMode());
    to.setAdjustsFontSizeToFitWidth(from.adjustsFontSizeToFitWidth());
    to.setMinimumScaleFactor(from.minimumScaleFactor());
    to.setEnabled(from.isEnabled());
}
}  // namespace

void ViewAdditions::setX(ui::View& v, double x) {
    ui::Rect f = v.frame();
    f.origin.x = x;
    v.setFrame(f);
}
void ViewAdditions::setY(ui::View& v, double y) {
    ui::Rect f = v.frame();
    f.origin.y = y;
    v.setFrame(f);
}
void ViewAdditions::setWidth(ui::View& v, double w) {
    ui::Rect f = v.frame();
    f.size.width = w;
    v.setFrame(f);
}
void ViewAdditions::setHeight(ui::View& v, double h) {
    ui::Rect f = v.frame();
    f.size.height = h;
    v.setFrame(f);
}
void ViewAdditions::setOrigin(ui::View& v, ui::Point p) { v.setFrame(ui::Rect(p, v.frame().size)); }
void ViewAdditions::setSize(ui::View& v, ui::Size s) { v.setFrame(ui::Rect(v.frame().origin, s)); }
void ViewAdditions::setCenterX(ui::View& v, double x) { v.setCenter({x, v.center().y}); }
void ViewAdditions::setCenterY(ui::View& v, double y) { v.setCenter({v.center().x, y}); }

ui::ViewController* ViewAdditions::viewController(const ui::View& view) {
    // The search starts at the view itself and climbs, so the nearest controller wins; a view
    // outside any controller gives nullptr. The caller gets a plain pointer and does not own it.
    for (const ui::View* v = &view; v; v = v->superview())
        if (auto* c = v->owningViewController()) return c;
    return nullptr;
}

ui::NavigationController* ViewAdditions::navigationController(const ui::View& v) {
    ui::ViewController* c = viewController(v);
    // nullptr can mean two things: no controller was found, or the one found has no navigation
    // controller.
    return c ? c->navigationController() : nullptr;
}

void ViewAdditions::removeAllSubviews(ui::View& v) {
    // auto makes a copy of the list, so removing views does not change the list being looped over.
    auto subs = v.subviews();
    for (auto& s : subs) s->removeFromSuperview();
}

void ViewAdditions::addFootSeparatorWithColor(ui::View& v, const ui::Color& color) {
    // The line starts half a point above the lower edge: at height 44 it covers 43.5 to 44.5, and
    // a view that clips shows only its upper half. It is placed from the current frame and does
    // not follow a later resize; a second call adds a second line.
    auto line = ui::make<ui::View>(ui::Rect(0, v.frame().height() - 0.5, v.frame().width(), 1));
    line->setBackgroundColor(color);
    v.addSubview(line);
}

std::shared_ptr<ui::Label> ViewAdditions::copyLabel(const ui::Label& label) {
    auto copy = ui::make<ui::Label>();
    copyViewLook(label, *copy);
    copyLabelLook(label, *copy);
    return copy;
}

std::shared_ptr<ui::Button> ViewAdditions::copyButton(const ui::Button& button) {
    auto copy = ui::make<ui::Button>(button.buttonType());
    copyViewLook(button, *copy);
    // A value is copied only where the state has its own, so a state left unset in the source
    // stays unset in the copy.
    for (unsigned s : {unsigned(ui::StateNormal), unsigned(ui::StateHighlighted), unsigned(ui::StateDisabled),
                       unsigned(ui::StateSelected)}) {
        if (button.hasOwnTitle(s)) copy->setTitle(button.title(s), s);
        if (button.hasOwnTitleColor(s)) copy->setTitleColor(button.titleColor(s), s);
        if (button.hasOwnImage(s)) copy->setImage(button.image(s), s);
        if (button.hasOwnBackgroundImage(s)) copy->setBackgroundImage(button.backgroundImage(s), s);
    }
    // Font, alignment and line settings belong to the title label, and the state setters above do
    // not carry them.
    copyLabelLook(button.titleLabel(), copy->titleLabel());
    // Event handlers are not among the copied things, so the caller attaches its own to the copy.
    copy->setEnabled(button.isEnabled());
    copy->setSelected(button.isSelected());
    copy->setContentEdgeInsets(button.contentEdgeInsets());
    copy->setTitleEdgeInsets(button.titleEdgeInsets());
    copy->setImageEdgeInsets(button.imageEdgeInsets());
    copy->setContentHorizontalAlignment(button.contentHorizontalAlignment());
    copy->setContentVerticalAlignment(button.contentVerticalAlignment());
    return copy;
}

// These lower-case variants take their value as text and differ from setWidth and setHeight only
// in one letter's case.
void ViewAdditions::setwidth(ui::View& v, const std::string& text) { setWidth(v, numberValue(text)); }
void ViewAdditions::setheight(ui::View& v, const std::string& text) { setHeight(v, numberValue(text)); }
void ViewAdditions::setbgcolor(ui::View& v, const std::string& code) {
    v.setBackgroundColor(ColorAdditions::colorWithStringColorAlpha(code, 1));
}

void ViewAdditions::layerSetCornerRadius(ui::View& v, double radius) {
    // The radius alone would leave child content square at the corners. Masking also cuts off
    // whatever lies outside the bounds, such as the lower half of a foot separator.
    v.layer().setMasksToBounds(true);
    v.layer().setCornerRadius(radius);
}

/*
 * Draws count badges with cairo and builds a star rating from image views. The three count views
 * share the fill and drawCentred helpers, two of them through drawCountCircle, and paint from
 * stored fields. IMBadgeView works out its text, width and visibility when the number is set,
 * whereas the two circle views decide at drawing time whether there is anything to show.
 * IMStarView draws nothing itself: it rebuilds its subviews whenever the rating is set.
 */
#include "widgets/badge/IMBadgeView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/DrawnState.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// The save and restore pair keeps this colour from leaking into whatever is drawn next on the same
// context.
void fill(cairo_t* cr, const ui::Path& path, const ui::Color& c) {
    cairo_save(cr);
    path.apply(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The text centred in the rectangle, measured as the text helpers measure it.
void drawCentred(cairo_t* cr, const std::string& text, const ui::Font& font, const ui::Rect& in, const ui::Color& c) {
    ui::Size t = StringSizeAdditions::imSizeWithFont(text, font);
    ui::TextLayoutOptions o;
    o.font = font;
    ui::TextLayout layout(text, o);
    layout.draw(cr, {in.x() + (in.width() - t.width) / 2, in.y() + (in.height() - t.height) / 2}, 0, c);
}

// The 20-point count circle both number tips draw at the right end of their bounds.
void drawCountCircle(cairo_t* cr, double width, const ui::Color& bg, const std::string& text, const ui::Font& font,
                     const ui::Color& textColor) {
    // Anchored to the right edge: a width of 50 puts the circle at x = 30, and a width under 20
    // makes it start left of the bounds.
    ui::Rect circle(width - 20, 0, 20, 20);
    fill(cr, ui::Path::oval(circle), bg);
    drawCentred(cr, text, font, circle, textColor);
}

}  // namespace

// ---- badge

std::shared_ptr<IMBadgeView> IMBadgeView::badgeViewWithNum(int number) {
    auto badge = ui::make<IMBadgeView>();
    // The frame must come before the number, because setBadgeNumber replaces the width and keeps
    // the origin and the 17-point height set here.
    badge->setFrame(ui::Rect(0, 0, 17, 17));
    badge->setBackgroundColor(ui::Color::clear());
    badge->setBadgeNumber(number);
    return badge;
}

void IMBadgeView::setBadgeNumber(int n) {
    badgeNumber_ = n;
    // Returns before the text and width are touched, so both keep the values of the last positive
    // count while the badge is hidden.
    if (n <= 0) {
        setHidden(true);
        return;
    }
    setHidden(false);
    badgeText_ = n >= 100 ? "99+" : std::to_string(n);
    // One width per text length: 7 gives 17, 42 gives 27, and 100 or more gives 37 for "99+". The
    // left edge stays put, so the badge grows to the right.
    double width = n >= 100 ? 37 : n >= 10 ? 27 : 17;
    ui::Rect f = frame();
    setFrame(ui::Rect(f.x(), f.y(), width, f.height()));
}

void IMBadgeView::drawContent(cairo_t* cr) const {
    ui::Rect b = bounds();
    fill(cr, ui::Path::roundedRect(ui::Rect(0, 0, b.width(), b.height()), b.height() / 2),
         ColorAdditions::imQvRedColor());
    if (badgeText_)
        drawCentred(cr, *badgeText_, FontAdditions::im28pxFont(), ui::Rect(0, 0, b.width(), b.height()),
                    ui::Color::whiteColor());
}

// ---- number tip

JobNumberTip::JobNumberTip() : JobNumberTip(ui::Rect()) {}

// The divisor is 255.0 because integer division would turn the green part into 0.
JobNumberTip::JobNumberTip(const ui::Rect& frame)
    : ui::View(frame), bgColor(ui::Color::rgba(1, 149 / 255.0, 0)) {  // the system orange
    setBackgroundColor(ui::Color::clear());
}

std::string JobNumberTip::countText() const { return std::to_string(std::min(count_, 99)); }

void JobNumberTip::drawContent(cairo_t* cr) const {
    if (count_ <= 0) return;
    drawCountCircle(cr, bounds().width(), bgColor, countText(), ui::Font::named("Arial", 12),
                    textColor.value_or(ui::Color::black()));
}

// ---- icon count

void IMIconMsgView::drawContent(cairo_t* cr) const {
    // The circle stays 20 points wide however many digits the count has.
    if (selectCount_ <= 0) return;
    drawCountCircle(cr, bounds().width(), ColorAdditions::imQvRedColor(), std::to_string(selectCount_),
                    ui::Font::named("Arial", 14), ui::Color::whiteColor());
}

// ---- stars

IMStarView::IMStarView(const ui::Rect& frame, double stars)
    : ui::View(ui::Rect(frame.x(), frame.y(), 72.5, 12)), stars_(stars) {
    // The base was given a fixed size, so the caller's width and height are ignored: 72.5 is four
    // steps of 15 plus one star of 12.5.
    initStarView();
}

void IMStarView::setStars(double stars) {
    stars_ = stars;
    // Walks a copy of the list, since removing a view from its parent changes the list being
    // walked.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(subviews())) s->removeFromSuperview();
    initStarView();
}

void IMStarView::initStarView() {
    // For 3.4 stars n is 3: yellow stars at 0, 15 and 30, grey ones at 45 and 60, then a yellow
    // part 5 points wide at 45.
    int n = static_cast<int>(std::trunc(stars_));
    auto star = [this](double x, double width, const char* image) {
        auto v = ui::make<ui::ImageView>(ui::Rect(x, 0, width, 12));
        v->setImage(ui::Image::named(image));
        addSubview(v);
        return v;
    };
    for (int k = 0; k < n; ++k) star(15 * k, 12.5, "startyellow");
    for (int k = std::max(n, 0); k <= 4; ++k) star(15 * k, 12.5, "startgray");
    double f = stars_ - n;
    if (f > 0) {
        // Added last so that it lies over the grey star at the same place. Left alignment with
        // clipping cuts the yellow star off at the part's width instead of squeezing it.
        auto part = star(15 * n, 12.5 * f, "startyellow");
        part->setContentMode(ui::ContentMode::Left);
        part->setClipsToBounds(true);
    }
}

void IMBadgeView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // Whether there is text is recorded apart from the text, so a missing text and an empty one
    // differ.
    s.add(badgeText_.has_value());
    if (badgeText_) s.add(*badgeText_);
}

void JobNumberTip::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(count_), s.add(bgColor), s.add(textColor);
}

void IMIconMsgView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(selectCount_);
}

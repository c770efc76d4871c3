/*
 * Keeps a row of equal-width titled segments with at most one selected, and draws them with cairo.
 * A touch that ends inside is turned into a segment index; a changed index is stored first and
 * then announced with ValueChanged, while the setters send nothing. Drawing and the drawn state
 * read the same titles, selection, tint and title attributes.
 */
#include "ui/SegmentedControl.h"

#include "ui/DrawnState.h"
#include "ui/TextLayout.h"

#include <cairo.h>

namespace ui {

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    index = std::max(0, std::min(index, numberOfSegments()));
    titles_.insert(titles_.begin() + index, title);
    // The selection follows its segment: with 1 selected, inserting at 1 makes it 2. With nothing
    // selected, -1 is below any index and stays.
    if (selected_ >= index) ++selected_;
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    return index >= 0 && index < numberOfSegments() ? titles_[size_t(index)] : "";
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index outside the segments clears the selection instead of being clamped.
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

void SegmentedControl::setTitleTextAttributes(BarTextAttributes attributes, unsigned state) {
    if (state == StateNormal) normalTitleAttributes = std::move(attributes);
}

void SegmentedControl::touchesEnded(const Touch& t) {
    bool inside = bounds().contains(t.locationIn(this));
    if (inside && numberOfSegments() > 0 && isEnabled()) {
        int index = int(t.locationIn(this).x / (bounds().width() / numberOfSegments()));
        // With 3 segments over 300 points, x = 250 gives 250 / 100 = 2; the cap below keeps an x
        // that reaches 300 in the last segment.
        index = std::min(index, numberOfSegments() - 1);
        if (index != selected_) {
            selected_ = index;
            Control::touchesEnded(t);
            sendActionsForControlEvents(ValueChanged);
            return;
        }
    }
    Control::touchesEnded(t);
}

void SegmentedControl::drawContent(cairo_t* cr) const {
    int n = numberOfSegments();
    if (n == 0) return;
    Color tint = tintColor();
    double w = bounds().width() / n, h = bounds().height();
    for (int i = 0; i < n; ++i) {
        bool on = i == selected_;
        if (on) {
            cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
            cairo_rectangle(cr, i * w, 0, w, h);
            cairo_fill(cr);
        }
        if (i > 0) {
            cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
            cairo_rectangle(cr, i * w - 0.5, 0, 1, h);
            cairo_fill(cr);
        }
        TextLayoutOptions o;
        o.font = normalTitleAttributes.font.value_or(Font::systemFont(13));
        // Leaves 2 points on each side of the title, matching the x passed to draw.
        o.maxWidth = w - 4;
        o.numberOfLines = 1;
        o.alignment = TextAlignment::Center;
        TextLayout layout(titles_[size_t(i)], o);
        Color color = on ? Color::whiteColor() : normalTitleAttributes.color.value_or(tint);
        layout.draw(cr, {i * w + 2, (h - layout.size().height) / 2}, w - 4, color);
    }
}

void SegmentedControl::addDrawnState(DrawnState& s) const {
    Control::addDrawnState(s);
    s.add(titles_.size());
    for (const auto& t : titles_) s.add(t);
    s.add(selected_), s.add(tintColor()), s.add(normalTitleAttributes.color);
    s.add(normalTitleAttributes.font.has_value());
    if (normalTitleAttributes.font) s.add(*normalTitleAttributes.font);
}

}  // namespace ui

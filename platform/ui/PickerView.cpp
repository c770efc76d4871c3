/*
 * Shows wheels of rows, turns them by touch and reports the choice to the delegate. rows_ and
 * selected_ run in parallel, one entry per component, and are filled from the data source by a
 * reload or on the first use that needs them. A finished touch becomes a number of steps, which
 * spinToRow applies and announces. Drawing, the drawn state and the content extent all rest on the
 * same window of three rows either side of the selection, so they must change together.
 */
#include "ui/PickerView.h"

#include "ui/DrawnState.h"
#include "ui/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView() : PickerView(Rect(0, 0, 320, 216)) {}

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);  // the wheel's rows never show outside it
}

void PickerView::reloadAllComponents() {
    // Set before the data source is asked, so that a selection call made from inside its methods
    // does not start another reload.
    loaded_ = true;
    auto ds = dataSource.lock();
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    rows_.assign(size_t(n), 0);
    // Keeps the selections of components that remain, while the row counts are all asked for
    // again.
    selected_.resize(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        rows_[size_t(c)] = std::max(0, ds->numberOfRowsInComponent(*this, c));
        int& s = selected_[size_t(c)];
        // An empty component is handled apart because std::clamp needs its low bound not above its
        // high one. A selection of 5 in a wheel now 3 rows long becomes 2.
        s = rows_[size_t(c)] == 0 ? 0 : std::clamp(s, 0, rows_[size_t(c)] - 1);
    }
}

void PickerView::ensureLoaded() {
    if (!loaded_) reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int c) const {
    return c >= 0 && c < int(rows_.size()) ? rows_[size_t(c)] : 0;
}

int PickerView::selectedRowInComponent(int c) const {
    // Loading on first read changes the picker, hence the cast in a const method.
    const_cast<PickerView*>(this)->ensureLoaded();
    if (c < 0 || c >= int(rows_.size()) || rows_[size_t(c)] == 0) return -1;
    return selected_[size_t(c)];
}

void PickerView::selectRow(int row, int c, bool) {
    ensureLoaded();
    if (c < 0 || c >= int(rows_.size()) || row < 0 || row >= rows_[size_t(c)]) return;
    selected_[size_t(c)] = row;
}

std::string PickerView::titleForRow(int row, int c) {
    auto d = delegate.lock();
    if (!d) return "";
    return d->titleForRow(*this, row, c).value_or("");
}

void PickerView::spinToRow(int row, int c) {
    ensureLoaded();
    if (c < 0 || c >= int(rows_.size()) || rows_[size_t(c)] == 0) return;
    // Turning past an end stops at the end row. The delegate is told even when that leaves the
    // selection where it was.
    row = std::clamp(row, 0, rows_[size_t(c)] - 1);
    selected_[size_t(c)] = row;
    if (auto d = delegate.lock()) d->didSelectRow(*this, row, c);
}

double PickerView::rowHeightForComponent(int component) const {
    // Heights of zero or less are passed over, since touchesEnded divides by the result.
    if (auto d = delegate.lock())
        if (auto h = d->rowHeightForComponent(*const_cast<PickerView*>(this), component); h && *h > 0) return *h;
    return kRowHeight;
}

int PickerView::componentAt(double x) const {
    if (rows_.empty() || bounds().width() <= 0) return -1;
    // In a 320 wide picker with two components each wheel is 160 wide, so x = 200 gives 1.25 and
    // wheel 1. The clamp keeps a touch on the right edge, which gives 2, in the last wheel.
    int c = int((x - bounds().x()) / (bounds().width() / double(rows_.size())));
    return std::clamp(c, 0, int(rows_.size()) - 1);
}

// The rows must be known by the time the finger lifts, as componentAt finds no wheel while rows_
// is empty.
void PickerView::touchesBegan(const Touch&) { ensureLoaded(); }

void PickerView::touchesEnded(const Touch& t) {
    Point start = convertPointFrom(t.startLocation, nullptr), end = t.locationIn(this);
    // The wheel is the one the finger went down on, even if it lifts over another.
    int c = componentAt(start.x);
    if (c < 0) return;
    double dy = end.y - start.y, rowHeight = rowHeightForComponent(c);
    int steps;
    if (std::fabs(dy) >= rowHeight / 2) {
        // With rows 32 high, a drag of 70 up gives 70 / 32 = 2.19, so two rows on.
        steps = int(std::lround(-dy / rowHeight));  // dragging up moves on
    } else {
        // Moves under half a row count as a tap, measured from the middle: 42 below it gives 42 /
        // 32 = 1.31, so one row on.
        steps = int(std::lround((end.y - bounds().midY()) / rowHeight));  // a tap on a row
    }
    // A tap on the middle row gives no steps, and the delegate hears nothing.
    if (steps != 0) spinToRow(selected_[size_t(c)] + steps, c);
}

void PickerView::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    if (rows_.empty()) return;
    double w = b.width() / double(rows_.size());
    // The two lines marking the middle row cross all wheels, so they take their spacing from the
    // first component.
    double lineGap = rowHeightForComponent(0);
    cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1);
    cairo_rectangle(cr, b.x(), b.midY() - lineGap / 2, b.width(), 0.5);
    cairo_rectangle(cr, b.x(), b.midY() + lineGap / 2, b.width(), 0.5);
    cairo_fill(cr);
    auto self = const_cast<PickerView*>(this);
    for (int c = 0; c < int(rows_.size()); ++c) {
        int sel = selected_[size_t(c)];
        double rowHeight = rowHeightForComponent(c);
        // Rows beyond either end are left blank: with row 0 selected only offsets 0 to 3 are
        // drawn.
        for (int off = -3; off <= 3; ++off) {
            int row = sel + off;
            if (row < 0 || row >= rows_[size_t(c)]) continue;
            TextLayoutOptions o;
            o.font = Font::systemFont(off == 0 ? 21 : 18);
            o.maxWidth = w - 8;
            o.numberOfLines = 1;
            o.alignment = TextAlignment::Center;
            TextLayout layout(self->titleForRow(row, c), o);
            // Centres the text's own height on its row, so the larger font of the selected row
            // stays in line.
            double y = b.midY() + off * rowHeight - layout.size().height / 2;
            layout.draw(cr, {b.x() + c * w + 4, y}, w - 8, off == 0 ? Color::black() : Color::white(0.6));
        }
    }
}

void PickerView::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    auto self = const_cast<PickerView*>(this);
    for (size_t c = 0; c < rows_.size(); ++c) {
        s.add(rows_[c]), s.add(selected_[c]), s.add(rowHeightForComponent(int(c)));
        // The same rows as drawContent shows, so a title that changes there changes the state too.
        for (int row = std::max(0, selected_[c] - 3); row <= selected_[c] + 3 && row < rows_[c]; ++row)
            s.add(self->titleForRow(row, int(c)));
    }
}

Rect PickerView::contentExtent() const {
    // The rows three above and below the selected one are drawn, wherever they fall.
    Rect b = View::contentExtent();
    double reach = 0;
    // Half a row more than the three drawn, plus 12 to spare: rows 32 high reach 124 each way, a
    // band of 248.
    for (size_t c = 0; c < rows_.size(); ++c) reach = std::max(reach, 3.5 * rowHeightForComponent(int(c)) + 12);
    return b.unionWith(Rect(b.x(), b.midY() - reach, b.width(), 2 * reach));
}

}  // namespace ui

/*
 * Paints a short name centred on a filled rounded shape. setFrameUserNameIsOnLine stores the text
 * and copies two colours from a temporary IMUserHeaderModel; drawContent later paints from those
 * fields alone. addDrawnState records the same three fields, so text or a colour used in drawing
 * must be listed there too.
 */
#include "widgets/avatar/IMUserHeaderView.h"

#include "base/screen/StringSizeAdditions.h"
#include "foundation/Text.h"
#include "ui/DrawnState.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"
#include "widgets/avatar/IMUserHeaderModel.h"

#include <cairo.h>

namespace {
const ui::Font kFont = ui::Font::named("Arial", 18);

// Tests one UTF-16 code unit, so ideographs stored as surrogate pairs do not count.
bool isIdeograph(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
}  // namespace

IMUserHeaderView::IMUserHeaderView() {
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(false);
}

std::optional<std::string> IMUserHeaderView::getShortNameLeftOrder(const std::optional<std::string>& name,
                                                                   bool leftOrder) {
    if (!name) return std::nullopt;
    std::u16string s = fd::toUtf16(*name);
    // Counted in UTF-16 units, where a Chinese character is one, not three bytes. Returning here
    // also keeps size() - 1 below from wrapping round on an empty name.
    if (s.size() < 2) return name;
    // With leftOrder false, "Anna" has p = 3 and gives "na", while "Anna人" has p = 4 and gives
    // "人".
    size_t p = leftOrder ? 0 : s.size() - 1;
    if (isIdeograph(s[p])) return fd::fromUtf16(s.substr(p, 1));
    return fd::fromUtf16(leftOrder ? s.substr(0, 2) : s.substr(s.size() - 2));
}

void IMUserHeaderView::setFrameUserNameIsOnLine(const ui::Rect& frame, const std::optional<std::string>& shortName,
                                                bool isOnLine) {
    setFrame(frame);
    lblStr = shortName;
    IMUserHeaderModel model =
        isOnLine ? IMUserHeaderModel::initWithUserName(lblStr) : IMUserHeaderModel::initWithOutLine();
    bgColor = model.bgColor;
    lblColor = model.lblColor;
}

void IMUserHeaderView::drawContent(cairo_t* cr) const {
    if (!lblStr || lblStr->empty()) return;
    ui::Rect b = bounds();
    double w = b.width(), h = b.height();
    cairo_save(cr);
    // A radius of half the height makes a circle in a square frame and a pill in a wider one.
    ui::Path::roundedRect(ui::Rect(0, 0, w, h), h / 2).apply(cr);
    cairo_set_source_rgba(cr, bgColor.r, bgColor.g, bgColor.b, bgColor.a);
    cairo_fill(cr);
    cairo_restore(cr);
    // Text larger than the view gets a negative offset here and overhangs equally on both sides.
    ui::Size t = StringSizeAdditions::imSizeWithFont(*lblStr, kFont);
    ui::TextLayoutOptions o;
    o.font = kFont;
    ui::TextLayout layout(*lblStr, o);
    layout.draw(cr, {(w - t.width) / 2, (h - t.height) / 2}, 0, lblColor);
}

void IMUserHeaderView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(lblStr.has_value());
    if (lblStr) s.add(*lblStr);
    s.add(lblColor), s.add(bgColor);
}

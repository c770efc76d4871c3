/*
 * Draws the workbench header as rows of ring, bubble, text, badge and an invisible-looking button
 * on top. The constructor builds the rows once from the given texts; later the setters store a
 * name or a count and ask for layout, and layoutSubviews carries the stored values into the row
 * parts. Which kind of data a row shows depends on its position and the level, and clickView uses
 * the same mapping to choose the text it posts.
 */
#include "workbench/desk/IMDeskHeaderView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/NotificationCenter.h"
#include "messages/rows/MessageRichText.h"
#include "ui/Button.h"
#include "ui/DrawnState.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <cairo.h>
#include <cmath>

namespace {

const char* kLineColor = "#e1e2e4";

void setSource(cairo_t* cr, const ui::Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

std::string lowered(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string named(const std::string& name) {
    // The name is escaped before it is put between tags, so a "<" or "&" in it shows as text and
    // does not act as markup.
    return "<font color='#362F27'>" + MessageRichText::escape(name) + "</font>";
}

}  // namespace

void IMDeskHeaderRing::drawContent(cairo_t* cr) const {
    const ui::Color fill = active ? ColorAdditions::imMidLightBkgColor()
                                  : ColorAdditions::colorWithStringColorAlpha(kLineColor, 1);
    const ui::Color border = active ? ColorAdditions::imQvOrangeColor() : ColorAdditions::imMidLightBkgColor();
    cairo_new_path(cr);
    cairo_arc(cr, 18, 20.5, 7, 0, 2 * M_PI);
    setSource(cr, fill);
    // Filling with preserve keeps the circle as the current path, so the stroke below can draw the
    // border along it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setSource(cr, border);
    cairo_stroke(cr);
}

IMDeskHeaderView::IMDeskHeaderView(const std::vector<std::string>& texts, unsigned long level, const ui::Rect& frame)
    : ui::View(frame), level(level) {
    if (texts.empty()) return;
    const double count = static_cast<double>(texts.size());
    // Spreads the left-over height evenly above, between and below the rows: three rows in 184
    // leave 61, and a quarter of that rounds down to 15, which puts the rows at y 15, 71 and 127.
    const double gap = std::floor((frame.height() - kRowHeight * count) / (count + 1));
    const double rowX = 45;
    const double rowWidth = frame.width() - 20 - rowX;
    auto bubble = ui::Image::named("customer_meg_show_view_bg");
    if (bubble) {
        const ui::Size size = bubble->size();
        // The insets leave one point in each direction to stretch: 10 + (height - 11) is height -
        // 1, and 15 + (width - 16) is width - 1. The max keeps the insets from going negative for
        // a smaller image.
        bubble = bubble->resizable({10, 15, std::max(0.0, size.height - 11), std::max(0.0, size.width - 16)});
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const double y = gap + static_cast<double>(i) * (gap + kRowHeight);
        Row row;
        auto background = ui::make<ui::ImageView>(bubble);
        background->setFrame({rowX - 13, y, rowWidth + 13, kRowHeight});
        addSubview(background);

        row.ring = ui::make<IMDeskHeaderRing>(ui::Rect{0, y, rowX, kRowHeight});
        addSubview(row.ring);

        row.badge = ui::make<ui::Button>();
        row.badge->setFrame({rowX + rowWidth - 24, y + 12, 17, 17});
        row.badge->setBackgroundColor(ColorAdditions::imQvRedColor());
        row.badge->titleLabel().setFont(FontAdditions::im24pxFont());
        row.badge->setTitleColor(ui::Color::whiteColor());
        row.badge->layer().setCornerRadius(8.5);
        row.badge->setClipsToBounds(true);
        row.badge->setUserInteractionEnabled(false);
        row.badge->setHidden(true);
        addSubview(row.badge);

        row.label = ui::make<MessageRichLabel>();
        row.label->setFrame({rowX + 5, y + 12, rowWidth - 35, 19});
        row.label->setFont(FontAdditions::imSmallLevelOneFont());
        row.label->setTextColor(ColorAdditions::imGrayColor());
        row.label->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        row.label->setRichText(texts[i]);
        addSubview(row.label);

        // Added last so that it lies over the bubble, badge and label and takes the taps of the
        // whole row right of the ring. Its tag carries the row index to clickView.
        row.button = ui::make<ui::Button>();
        row.button->setFrame({rowX, y, rowWidth, kRowHeight});
        const int tag = kRowTag + static_cast<int>(i);
        row.button->setTag(tag);
        row.button->addTarget(this, [this, tag](ui::Control&) { clickView(tag); }, ui::TouchUpInside);
        addSubview(row.button);
        rows_.push_back(std::move(row));
    }
}

double IMDeskHeaderView::heightForLevel(unsigned long level) { return isCompact(level) ? 128 : 184; }

bool IMDeskHeaderView::isValidName(const std::optional<std::string>& name) {
    return name && !name->empty() && lowered(*name) != "null" && *name != "(null)";
}

// Gives the data kind of each row from top to bottom. The order has to agree with the texts passed
// to the constructor and with the tags handled in clickView.
std::vector<IMDeskHeaderView::Kind> IMDeskHeaderView::kinds() const {
    if (isCompact(level)) return {Visitor, Message};
    return {Visitor, Recommend, Message};
}

void IMDeskHeaderView::setName(Kind kind, const std::optional<std::string>& name) {
    // An unusable name is dropped, so the last good one stays on screen; an unchanged name causes
    // no layout.
    if (!isValidName(name) || names_[kind] == name) return;
    names_[kind] = name;
    setNeedsLayout();
}

void IMDeskHeaderView::setCount(Kind kind, int64_t count) {
    if (counts_[kind] == count) return;
    counts_[kind] = count;
    setNeedsLayout();
}

ui::Button* IMDeskHeaderView::badge(size_t row) const { return row < rows_.size() ? rows_[row].badge.get() : nullptr; }
MessageRichLabel* IMDeskHeaderView::label(size_t row) const {
    return row < rows_.size() ? rows_[row].label.get() : nullptr;
}
IMDeskHeaderRing* IMDeskHeaderView::ring(size_t row) const { return row < rows_.size() ? rows_[row].ring.get() : nullptr; }
ui::Button* IMDeskHeaderView::rowButton(size_t row) const {
    return row < rows_.size() ? rows_[row].button.get() : nullptr;
}

std::string IMDeskHeaderView::textFor(Kind kind) const {
    // Reads the optional without a check, so a caller must first make sure that the name is set,
    // as layoutSubviews does.
    const std::string& name = *names_[kind];
    switch (kind) {
    case Visitor: return "新访客：" + named(name);
    case Message: return "来自 " + named(name) + " 的新消息";
    default: {
        // The name is trimmed before it is wrapped in tags, so the markup is neither measured nor
        // cut. On a screen 320 wide the name gets 155.
        const double width = ui::Screen::main().size().width - 165;
        return "客户在找：" +
               named(StringSizeAdditions::trimStringByWidthFontString(width, rows_.front().label->font(), name));
    }
    }
}

void IMDeskHeaderView::layoutSubviews() {
    const auto variant = kinds();
    // Stops at the shorter of the two lists, so a header built with fewer texts than kinds, or
    // with none, is laid out without reading past rows_.
    for (size_t i = 0; i < variant.size() && i < rows_.size(); ++i) {
        const Kind kind = variant[i];
        Row& row = rows_[i];
        const int64_t count = counts_[kind];
        row.badge->setHidden(count == 0);
        // A count of 45 shows as 30; a count of 0 keeps the old title, which is hidden with the
        // badge.
        if (count != 0) row.badge->setTitle(std::to_string(count > 30 ? 30 : count));
        row.ring->active = count != 0;
        // Without a name the row keeps the text given to the constructor.
        if (names_[kind]) row.label->setRichText(textFor(kind));
    }
}

void IMDeskHeaderView::drawContent(cairo_t* cr) const {
    setSource(cr, ColorAdditions::colorWithStringColorAlpha(kLineColor, 1));
    cairo_set_line_width(cr, 2);
    // With rows at 15, 71 and 127 the ring centres lie at y 35.5, 91.5 and 147.5, so each line
    // begins inside one ring and ends inside the next.
    cairo_move_to(cr, 18, 41);
    cairo_line_to(cr, 18, 86);
    if (!isCompact(level)) {
        cairo_move_to(cr, 18, 98);
        cairo_line_to(cr, 18, 143);
    }
    cairo_stroke(cr);
}

void IMDeskHeaderView::clickView(int tag) {
    // The notification carries the address of a std::string, and the desk casts it back to that
    // type, so the character constants cannot be posted directly.
    static const std::string visitors = kSwitchToVisitors, recommend = kSwitchToRecommend, messages = kSwitchToMessages;
    const std::string* target = nullptr;
    if (tag == kRowTag) target = &visitors;
    else if (tag == kRowTag + 1) target = isCompact(level) ? &messages : &recommend;
    else if (tag == kRowTag + 2 && !isCompact(level)) target = &messages;
    if (target) fd::NotificationCenter::defaultCenter().post(kSwitchNotification, target);
}

void IMDeskHeaderRing::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // The colours in drawContent depend on this flag, so it belongs to the drawn state.
    s.add(active);
}

void IMDeskHeaderView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // The level decides whether drawContent adds the second line.
    s.add(level);
}

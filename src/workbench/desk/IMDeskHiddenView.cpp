/*
 * Builds a strip of columns, each a title above a number, and keeps the numbers in step with four
 * stored counts. The constructor tags the number labels by column; a setter stores a changed count
 * and asks for layout, and layoutSubviews finds the labels by tag and writes the text.
 */
#include "workbench/desk/IMDeskHiddenView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"

#include <cmath>

namespace {
std::shared_ptr<ui::Label> columnLabel(const ui::Rect& frame, const ui::Font& font, const std::string& text, int tag) {
    auto label = ui::make<ui::Label>();
    label->setFrame(frame);
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    label->setTag(tag);
    return label;
}
}  // namespace

IMDeskHiddenView::IMDeskHiddenView(const std::vector<std::string>& titles, unsigned long level, const ui::Rect& frame)
    : ui::View(frame), level(level) {
    setTag(kTag);
    setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#5d6b85", 1));
    if (titles.empty()) return;
    const double count = static_cast<double>(titles.size());
    // Four columns of 60 on a width of 320 leave 80 for five gaps of 16, so the columns start at
    // 16, 92, 168 and 244.
    const double gap = std::floor((frame.width() - 60 * count) / (count + 1));
    for (size_t i = 0; i < titles.size(); ++i) {
        const double x = gap + static_cast<double>(i) * (gap + 60);
        addSubview(columnLabel({x, -5, 60, 40}, FontAdditions::imSmallLevelOneFont(), titles[i],
                               kTitleTag + static_cast<int>(i)));
        addSubview(columnLabel({x, 25, 60, 30}, FontAdditions::imNormalBoldFont(), "0",
                               kNumberTag + static_cast<int>(i)));
    }
}

std::string IMDeskHiddenView::countText(int64_t count) { return count >= 100 ? "99+" : std::to_string(count); }

void IMDeskHiddenView::setCount(int which, int64_t count) {
    // An unchanged count causes no layout, which matters while the numbers are being animated.
    if (counts_[which] == count) return;
    counts_[which] = count;
    setNeedsLayout();
}

void IMDeskHiddenView::layoutSubviews() {
    const int shown = isCompact(level) ? 3 : 4;
    for (int i = 0; i < shown; ++i) {
        // A column that was never built has no label under its tag; the cast then gives null and
        // the column is skipped.
        if (auto* label = dynamic_cast<ui::Label*>(viewWithTag(kNumberTag + i))) label->setText(countText(counts_[i]));
    }
}

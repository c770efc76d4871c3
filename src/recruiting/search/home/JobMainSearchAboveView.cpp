/*
 * Lays out two caption and value pairs side by side, one in each half of the panel.
 * initWithFrame() creates the four labels, and the two setters fill them. Both setters end in an
 * immediate layout, because each value starts where its caption's measured text ends.
 */
#include "recruiting/search/home/JobMainSearchAboveView.h"

#include "recruiting/search/home/JobMainSearchViewController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"

#include <algorithm>

namespace {
std::shared_ptr<ui::Label> homeQuotaLabel(ui::Color color) {
    auto label = ui::make<ui::Label>();
    label->setFont(FontAdditions::im26pxFont());
    label->setTextColor(color);
    return label;
}
}  // namespace

std::shared_ptr<JobMainSearchAboveView> JobMainSearchAboveView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchAboveView>(frame);
    // The overlay\'s tap, in this panel\'s own looks.
    view->setUpBlack();
    // Set after setUpBlack(), so that the panel's own opacity and background are the ones applied
    // last.
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imLightBkgColor());
    view->pointShowLabel = homeQuotaLabel(ColorAdditions::imMidLightGrayColor());
    view->pointLabel = homeQuotaLabel(ColorAdditions::imQvOrangeColor());
    view->leftMoneyShowLabel = homeQuotaLabel(ColorAdditions::imMidLightGrayColor());
    view->leftMoneyLabel = homeQuotaLabel(ColorAdditions::imQvOrangeColor());
    for (const auto& label : {view->pointShowLabel, view->pointLabel, view->leftMoneyShowLabel, view->leftMoneyLabel})
        view->addSubview(label);
    std::weak_ptr<JobMainSearchAboveView> weak = std::static_pointer_cast<JobMainSearchAboveView>(view->shared_from_this());
    return view;
}

// Writes the captions first and leaves the values to setPointTextLeftMoneyText(), so one layout
// pass measures all the new texts.
void JobMainSearchAboveView::reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText(
    const std::string& pointShowText, const std::string& pointText, const std::string& leftMoneyShowText,
    const std::string& leftMoneyText) {
    pointShowLabel->setText(pointShowText);
    leftMoneyShowLabel->setText(leftMoneyShowText);
    setPointTextLeftMoneyText(pointText, leftMoneyText);
}

void JobMainSearchAboveView::setPointTextLeftMoneyText(const std::string& pointText, const std::string& leftMoneyText) {
    pointLabel->setText(pointText);
    leftMoneyLabel->setText(leftMoneyText);
    // Marks the layout as outdated first, so that layoutIfNeeded() has work to do at once.
    setNeedsLayout();
    layoutIfNeeded();
}

void JobMainSearchAboveView::layoutSubviews() {
    const double half = bounds().width() / 2, height = bounds().height();
    auto place = [&](ui::Label& caption, ui::Label& value, double left) {
        const auto font = caption.font();
        // The caption takes its text width, but at most half - 50, which keeps room for the value.
        // At width 320 a 70-wide caption spans 12 to 82 and the value 82 to 158, ending 2 before
        // the middle. A caption at the limit of 110 leaves the value 36.
        const double captionWidth =
            std::min(StringSizeAdditions::imSizeWithFont(caption.text(), font).width, half - 50);
        caption.setFrame(ui::Rect(left + 12, 0, captionWidth, height));
        value.setFrame(ui::Rect(left + 12 + captionWidth, 0, std::max(0.0, half - 14 - captionWidth), height));
    };
    place(*pointShowLabel, *pointLabel, 0);
    place(*leftMoneyShowLabel, *leftMoneyLabel, half);
}

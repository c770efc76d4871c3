/*
 * Creates the labels and lines of the strip once and places them in layoutSubviews, which measures
 * each label's current text. Both text setters therefore end in a layout pass. Instances have to
 * come from initWithFrame, because the layout uses labels and lines that the constructor alone
 * does not create.
 */
#include "resumes/search/home/JobMainSearchAboveView.h"

#include "resumes/search/home/JobMainSearchViewController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"

#include <algorithm>

namespace {
std::shared_ptr<ui::Label> homeQuotaLabel(ui::Color color) {
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<ui::View> homeQuotaLine() {
    auto line = ui::make<ui::View>();
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    // A touch on the line goes to the strip beneath it, so the tap still works there.
    line->setUserInteractionEnabled(false);
    return line;
}
}  // namespace

std::shared_ptr<JobMainSearchAboveView> JobMainSearchAboveView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchAboveView>(frame);
    // The overlay's tap, in this panel's own looks.
    view->setUpBlack();
    // Set after setUpBlack, so these values hold whatever that call chose.
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    view->pointNumShowLb = homeQuotaLabel(ColorAdditions::imMidLightGrayColor());
    view->pointNumLb = homeQuotaLabel(ColorAdditions::imQvOrangeColor());
    view->leftMoneyShowLb = homeQuotaLabel(ColorAdditions::imMidLightGrayColor());
    view->leftMoneyLb = homeQuotaLabel(ColorAdditions::imQvOrangeColor());
    for (const auto& label : {view->pointNumShowLb, view->pointNumLb, view->leftMoneyShowLb, view->leftMoneyLb})
        view->addSubview(label);
    view->bottomLine = homeQuotaLine();
    view->middleLine = homeQuotaLine();
    view->addSubview(view->bottomLine);
    view->addSubview(view->middleLine);
    return view;
}

void JobMainSearchAboveView::reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText(
    const std::string& pointShowText, const std::string& pointText, const std::string& leftMoneyShowText,
    const std::string& leftMoneyText) {
    // The captions are set without a layout of their own; the last call lays out all four labels
    // together.
    pointNumShowLb->setText(pointShowText);
    leftMoneyShowLb->setText(leftMoneyShowText);
    setPointTextLeftMoneyText(pointText, leftMoneyText);
}

void JobMainSearchAboveView::setPointTextLeftMoneyText(const std::string& pointText, const std::string& leftMoneyText) {
    pointNumLb->setText(pointText);
    leftMoneyLb->setText(leftMoneyText);
    // The first call marks the layout as stale and the second carries it out now, so a longer
    // value is not shown in its old frame.
    setNeedsLayout();
    layoutIfNeeded();
}

void JobMainSearchAboveView::layoutSubviews() {
    const double width = bounds().width(), height = bounds().height();
    // Each label as large as its one line, centred vertically.
    auto place = [height](ui::Label& label, double left) {
        const auto size = StringSizeAdditions::imSizeWithFont(label.text(), label.font());
        label.setFrame(ui::Rect(left, (height - size.height) / 2, size.width, size.height));
        return left + size.width;
    };
    // place returns the label's right edge, where the value starts. A caption 60 wide runs from 20
    // to 80 and its value begins at 80; at a width of 320 the second pair starts at 180.
    place(*pointNumLb, place(*pointNumShowLb, 20));
    place(*leftMoneyLb, place(*leftMoneyShowLb, width / 2 + 20));
    bottomLine->setFrame(ui::Rect(0, height - 0.5, width, 0.5));
    // Shifted by half its thickness to sit on the centre: at a width of 320 it covers 159.75 to
    // 160.25.
    middleLine->setFrame(ui::Rect(width / 2 - 0.25, height / 4, 0.5, height / 2));
}

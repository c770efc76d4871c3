/*
 * Draws one row of the quick form. The constructor builds the subviews and measures a sample
 * caption once; initData fills in a row and asks for layout; layoutSubviews then places caption,
 * value and separator from the measured size. The table must take its height from rowHeightFor,
 * which applies the same kind test as the layout.
 */
#include "publishing/quick/JobQuickPublishTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "publishing/quick/JobQuickPublishModel.h"
#include "publishing/support/PublishText.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
// Four characters wide: sets the width of the caption column, so values start at the same x in
// each row.
constexpr const char* kQuickMeasureText = "测试高度";
constexpr double kQuickLeft = 15;
}  // namespace

JobQuickPublishTableViewCell::JobQuickPublishTableViewCell()
    : IMTableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::imNormalFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    infoLabel = ui::make<ui::Label>();
    infoLabel->setFont(FontAdditions::imNormalFont());
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(titleLabel);
    contentView().addSubview(infoLabel);
    contentView().addSubview(lineView);
    const ui::Size measured = StringSizeAdditions::imSizeWithFont(kQuickMeasureText, FontAdditions::imNormalFont());
    measureWidth_ = measured.width;
    measureHeight_ = measured.height;
}

double JobQuickPublishTableViewCell::rowHeightFor(const JobQuickPublishModel* model) {
    return model && model->type == JobQuickPublishModel::kSummary ? kSummaryRowHeight : kRowHeight;
}

void JobQuickPublishTableViewCell::initData(const std::shared_ptr<JobQuickPublishModel>& model) {
    row = model;
    // A null model leaves a blank row without a mark, so a reused cell keeps nothing of its former
    // row.
    accessoryType = model && !model->isNotChanged ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                                  : ui::TableViewCellAccessoryType::None;
    titleLabel->setText(model && model->title ? *model->title : "");
    infoLabel->setText(model && model->item ? *model->item : "");
    setNeedsLayout();
}

void JobQuickPublishTableViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double screenWidth = ui::Screen::main().bounds().width();
    const double w = measureWidth_, h = measureHeight_;
    const double top = (kRowHeight - h) / 2;
    const double valueX = kQuickLeft + w + 15;
    // Leaves 30 points free at the right edge: on a 320 wide screen with w = 60 the value starts
    // at 90 and is 200 wide.
    const double valueWidth = std::max(0.0, screenWidth - (w + 30) - 30);
    const bool summary = row && row->type == JobQuickPublishModel::kSummary;
    const double height = summary ? kSummaryRowHeight : kRowHeight;
    titleLabel->setFrame(ui::Rect(kQuickLeft, top, w, h));
    lineView->setFrame(ui::Rect(kQuickLeft, height - 0.5, std::max(0.0, screenWidth - kQuickLeft), 0.5));
    if (summary) {
        infoLabel->setNumberOfLines(3);
        infoLabel->setTextColor(ColorAdditions::imDarkGrayColor());
        const double wrapped = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(
                                   infoLabel->text(), infoLabel->font(), valueWidth, ui::LineBreakMode::WordWrap)
                                   .height;
        // At most three lines: with h = 17 the height stops at 52, which from top 13 ends at 65,
        // inside the 83 point row.
        infoLabel->setFrame(ui::Rect(valueX, top, valueWidth, std::min(wrapped + 1, 3 * h + 1)));
        return;
    }
    infoLabel->setNumberOfLines(1);
    // A value without a usable id is drawn in light grey instead of the normal text colour.
    const bool chosen = row && row->itemid && isUsableText(fd::Value(*row->itemid));
    infoLabel->setTextColor(chosen ? ColorAdditions::imDarkGrayColor() : ui::Color::white(0.8, 1));
    infoLabel->setFrame(ui::Rect(valueX, top, valueWidth, h));
}

/*
 * Builds a label and a thin line once, in the constructor, and on each `initDataWithModel` sets
 * the text and lays both out again, so a reused row takes on its new record and the current screen
 * width.
 */
#include "publishing/fasthire/JobInterviewProblemTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Screen.h"

JobInterviewProblemTableViewCell::JobInterviewProblemTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    createdChildren();
}

void JobInterviewProblemTableViewCell::createdChildren() {
    itemLabel = ui::make<ui::Label>();
    itemLabel->setBackgroundColor(std::nullopt);
    itemLabel->setFont(FontAdditions::im26pxFont());
    itemLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#1b1b1b", 1));
    itemLabel->setTextAlignment(ui::TextAlignment::Left);
    contentView().addSubview(itemLabel);
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(lineView);
}

std::string JobInterviewProblemTableViewCell::getTitleStrWithModel(const JobInterviewProblemModel& model) {
    return model.question ? *model.question : std::string(" ");
}

void JobInterviewProblemTableViewCell::initDataWithModel(const JobInterviewProblemModel& model) {
    itemLabel->setText(getTitleStrWithModel(model));
    refreshConstraints();
}

void JobInterviewProblemTableViewCell::refreshConstraints() {
    const double width = ui::Screen::main().bounds().width();
    // The label runs to the right edge: on a 320-point screen it starts at 15 and is 305 wide.
    itemLabel->setFrame(ui::Rect(15, 0, width - 15, 44));
    // 43.5 + 0.5 = 44, so the line ends exactly at the bottom of the row.
    lineView->setFrame(ui::Rect(0, 43.5, width, 0.5));
}

/*
 * Builds the row's three views once, at widths taken from the main screen, and refills only the
 * two texts for each item, so a reused row keeps nothing of the last one.
 */
#include "resumes/candidates/JobCandidateDetailTableViewCell.h"

#include "resumes/candidates/JobCandidateDetailItem.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"
#include "ui/Screen.h"

JobCandidateDetailTableViewCell::JobCandidateDetailTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const double width = ui::Screen::main().bounds().width();
    titleLabel = ui::make<ui::Label>(ui::Rect(15, 0, width / 2 - 15, kRowHeight));
    titleLabel->setFont(FontAdditions::im26pxFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(titleLabel);
    detailLabel = ui::make<ui::Label>(ui::Rect(width / 2, 0, width / 2 - 15, kRowHeight));
    detailLabel->setFont(FontAdditions::im24pxFont());
    detailLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    detailLabel->setTextAlignment(ui::TextAlignment::Right);
    detailLabel->layer().setCornerRadius(3);
    contentView().addSubview(detailLabel);
    // The line takes the row's last half point: it starts at 43.5 of 44 and ends on the lower
    // edge.
    lineView = ui::make<ui::View>(ui::Rect(0, kRowHeight - 0.5, width, 0.5));
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(lineView);
}

void JobCandidateDetailTableViewCell::initDataWithModel(const std::shared_ptr<JobCandidateDetailItem>& model) {
    // A null item or an unset text gives a blank, so a reused row drops its old text.
    titleLabel->setText(model && model->title ? *model->title : " ");
    detailLabel->setText(" " + (model && model->detailText ? *model->detailText : std::string(" ")));
}

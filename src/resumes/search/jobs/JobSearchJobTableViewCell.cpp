/*
 * Draws one row of the job choice table from its model. The factory creates the subviews once,
 * initData fills them each time the cell is given a row, and layoutSubviews places them later from
 * the screen's width. A model changed afterwards shows only after another initData.
 */
#include "resumes/search/jobs/JobSearchJobTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

JobSearchJobTableViewCell::JobSearchJobTableViewCell(ui::TableViewCellStyle style, const std::string& identifier)
    : IMTableViewCell(style, identifier) {}

// Cells have to be made here, since the constructor alone leaves radioView, nameLabel and lineView
// null and initData would dereference them.
std::shared_ptr<JobSearchJobTableViewCell> JobSearchJobTableViewCell::initWithStyleReuseIdentifier(
    ui::TableViewCellStyle style, const std::string& identifier) {
    auto cell = std::make_shared<JobSearchJobTableViewCell>(style, identifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->radioView = ui::make<ui::ImageView>();
    cell->radioView->setContentMode(ui::ContentMode::Center);
    cell->nameLabel = ui::make<ui::Label>();
    cell->nameLabel->setBackgroundColor(ui::Color::clear());
    cell->nameLabel->setFont(FontAdditions::im32pxFont());
    cell->nameLabel->setTextAlignment(ui::TextAlignment::Center);
    cell->lineView = ui::make<ui::View>();
    cell->lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    cell->contentView().addSubview(cell->nameLabel);
    cell->contentView().addSubview(cell->radioView);
    cell->contentView().addSubview(cell->lineView);
    return cell;
}

void JobSearchJobTableViewCell::initData(std::shared_ptr<JobSearchJobModel> data) {
    model = std::move(data);
    // A null model is stored, but the views keep showing the former row.
    if (!model) return;
    radioView->setImage(ui::Image::named(model->isSelected ? "job_icon_checked" : "job_icon_check"));
    // Hidden or shown on every filling, because a reused cell may have served the other kind of
    // row before.
    radioView->setHidden(!model->isCanSelected);
    nameLabel->setText(model->jobname.value_or(""));
    nameLabel->setTextColor(model->isCanSelected ? ColorAdditions::imDarkGrayColor()
                                                 : ColorAdditions::imQvOrangeColor());
    setNeedsLayout();
}

void JobSearchJobTableViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    double width = contentView().bounds().width();
    // The content view may have no width yet, and the line would then be invisible.
    if (width <= 0) width = ui::Screen::main().size().width;
    // A tenth of the screen's width, not of the card's; the name centred on the card, which is
    // 0.8 of the screen wide.
    const double screen = ui::Screen::main().size().width;
    // On a screen 375 wide the mark starts at 37.5 and the name at 77.5. The name's width is 300 -
    // 155 = 145, so its middle is at 150, half of the 300 wide card.
    const double markLeft = screen / 10, nameLeft = markLeft + 40;
    radioView->setFrame(ui::Rect(markLeft, 0, 40, 40));
    // The text measured is just a sample for the height of one line; the job's name plays no part
    // in it.
    const double line = StringSizeAdditions::imSizeWithFont("高度", nameLabel->font()).height;
    // The width comes to 0.6 of the screen less 80, which would be negative on a screen narrower
    // than about 133 points, hence the lower limit of 0.
    nameLabel->setFrame(ui::Rect(nameLeft, (40 - line) / 2, std::max(0.0, 0.8 * screen - 2 * nameLeft), line));
    lineView->setFrame(ui::Rect(0, 39.5, width, 0.5));
}

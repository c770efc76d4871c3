/*
 * Shows one interview question above a thin separator. The constructor makes the subviews without
 * frames; layoutSubviews places them whenever the cell is laid out, so their positions follow the
 * cell's size.
 */
#include "recruiting/interview/JobInterviewProblemTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "recruiting/interview/JobInterviewProblemModel.h"
#include "ui/Screen.h"

#include <algorithm>

JobInterviewProblemTableViewCell::JobInterviewProblemTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    questionLabel = ui::make<ui::Label>();
    questionLabel->setFont(FontAdditions::imNormalFont());
    questionLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(questionLabel);
    contentView().addSubview(lineView);
}

void JobInterviewProblemTableViewCell::initDataWithModel(const std::shared_ptr<JobInterviewProblemModel>& model) {
    // A null model or a missing question clears the label, so a reused cell does not keep its old
    // text.
    questionLabel->setText(model && model->question ? *model->question : "");
    setNeedsLayout();
}

void JobInterviewProblemTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width();
    // Never below kRowHeight: at 44 the label takes 43.5 points and the line the last 0.5.
    const double height = std::max(kRowHeight, contentView().bounds().height());
    // The clamp avoids a negative width while the content view is narrower than 30.
    questionLabel->setFrame(ui::Rect(15, 0, std::max(0.0, width - 30), height - 0.5));
    lineView->setFrame(ui::Rect(15, height - 0.5, ui::Screen::main().bounds().width() - 15, 0.5));
}

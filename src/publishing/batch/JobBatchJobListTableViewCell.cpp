/*
 * Draws one of a vacancy's two table rows, choosing its form from the record's isCheck each time
 * the cell is filled. Filling creates the views a row lacks, drops those its form does not use and
 * asks for a layout, so one cell can serve either form in turn. Layout works from jobRow_ and from
 * which views exist. A press on the check box updates the cell first and then goes out through
 * onCheck; the cell does not write to the record.
 */
#include "publishing/batch/JobBatchJobListTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "publishing/batch/JobBatchModel.h"
#include "ui/Image.h"

#include <algorithm>

JobBatchJobListTableViewCell::JobBatchJobListTableViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
}

void JobBatchJobListTableViewCell::initDataWithIndexPathData(ui::IndexPath indexPath,
                                                             const std::shared_ptr<JobBatchModel>& data) {
    // A null record leaves the cell as it was, with its former texts and form.
    if (!data) return;
    // Copied now because both rows of a vacancy share one record, and isCheck may have been set
    // for the other row by the time layoutSubviews runs.
    jobRow_ = data->isCheck;
    auto& content = contentView();
    if (!titleLabel) {
        titleLabel = ui::make<ui::Label>();
        titleLabel->setFont(FontAdditions::imNormalFont());
        content.addSubview(titleLabel);
    }
    if (!lineView) {
        lineView = ui::make<ui::View>();
        lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
        content.addSubview(lineView);
    }
    if (jobRow_) {
        if (!checkBtn) {
            checkBtn = ui::make<ui::Button>();
            checkBtn->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
            checkBtn->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
            // Added once, with the button: a second target on a refilled cell would toggle the box
            // twice per press. onCheck is looked up at the press, so a handler set on reuse takes
            // effect, and it sees the box already toggled.
            checkBtn->addTarget(
                this,
                [this](ui::Control& control) {
                    selectedChanged();
                    if (onCheck) onCheck(static_cast<ui::Button&>(control));
                },
                ui::TouchUpInside);
            content.addSubview(checkBtn);
        }
        if (!salaryLabel) {
            salaryLabel = ui::make<ui::Label>();
            salaryLabel->setFont(FontAdditions::imNormalFont());
            content.addSubview(salaryLabel);
        }
        // Rows come in pairs, so row 6 gives tag 3, the fourth vacancy.
        checkBtn->setTag(indexPath.row / 2);
        checkBtn->setSelected(data->isSelected);
        titleLabel->setText(data->jobtitle.value_or(""));
        titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
        salaryLabel->setText(data->sal.value_or(""));
        salaryLabel->setTextColor(data->isSelected ? ColorAdditions::imDarkGrayColor()
                                                   : ColorAdditions::imLightGrayColor());
    } else {
        // The pointers must end up null, since layoutSubviews and selectedChanged test them to
        // tell whether the view is there.
        if (checkBtn) checkBtn->removeFromSuperview(), checkBtn.reset();
        if (salaryLabel) salaryLabel->removeFromSuperview(), salaryLabel.reset();
        titleLabel->setText(data->jobinfo.value_or(""));
        titleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    }
    setNeedsLayout();
}

// Uses the same colour rule as the filling code, so the salary looks right before the row is
// reloaded.
void JobBatchJobListTableViewCell::selectedChanged() {
    if (!checkBtn) return;
    checkBtn->setSelected(!checkBtn->isSelected());
    if (salaryLabel)
        salaryLabel->setTextColor(checkBtn->isSelected() ? ColorAdditions::imDarkGrayColor()
                                                         : ColorAdditions::imLightGrayColor());
}

void JobBatchJobListTableViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = kRowHeight;
    if (checkBtn) checkBtn->setFrame(ui::Rect(0, 0, kCheckWidth, height));
    // Gives the title a right limit even when there is no salary label.
    double salaryLeft = width - 30;
    if (salaryLabel) {
        salaryLabel->sizeToFit();
        const ui::Size size = salaryLabel->frame().size;
        salaryLeft = width - 30 - size.width;
        salaryLabel->setFrame(ui::Rect(salaryLeft, (height - size.height) / 2, size.width, size.height));
    }
    if (titleLabel) {
        // With a width of 320 and a salary 60 wide, the salary starts at 230 and the title has 230
        // - 8 - 52 = 170, so a 200 wide title is cut to 170. A summary gets 320 - 30 - 52 = 238.
        titleLabel->sizeToFit();
        const ui::Size size = titleLabel->frame().size;
        // The job title takes its own width (up to the salary); the summary fills one line.
        const double room = jobRow_ ? std::max(0.0, salaryLeft - 8 - kCheckWidth) : std::max(0.0, width - 30 - kCheckWidth);
        const double textWidth = jobRow_ ? std::min(size.width, room) : room;
        titleLabel->setFrame(ui::Rect(kCheckWidth, (height - size.height) / 2, textWidth, size.height));
    }
    if (lineView) {
        // Both lines end at 43, the row's bottom edge. The one under the job row is inset, while
        // the full-width one under the summary closes the vacancy.
        if (jobRow_)
            lineView->setFrame(ui::Rect(kCheckWidth, 42.5, std::max(0.0, width - kCheckWidth - 15), 0.5));
        else
            lineView->setFrame(ui::Rect(0, 42.5, width, 0.5));
    }
}

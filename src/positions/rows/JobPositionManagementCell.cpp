/*
 * Turns an ordinary position's record into a filled row. The record's texts go into a row model,
 * while its state directly sets the text at the top right, that text's colour and whether the
 * arrow shows. The marks view takes the same record last, and the row is then laid out again
 * around its new size. The child views have to exist before a record is applied, because the state
 * branches write to them unchecked.
 */
#include "positions/rows/JobPositionManagementCell.h"

#include "positions/rows/JobPositionBusinessAccessStateView.h"

#include "base/screen/ColorAdditions.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void JobPositionManagementCell::createdChildren() {
    JobPositionRowCell::createdChildren();
    businessStateView = JobPositionBusinessAccessStateView::create();
    businessStateView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(businessStateView);
}

void JobPositionManagementCell::layoutChildren() {
    JobPositionRowCell::layoutChildren();
    // The label is null until createdChildren has run, and there is nothing to place before that.
    if (!otherLabel) return;
    const double width = rowWidth();
    const ui::Size marks = businessStateView->frame().size;
    // Only the position is worked out here; the size is the one the marks view gave itself. In a
    // row 375 wide and 80 high, marks of 40 by 15 land at x 320, y 55.
    businessStateView->setFrame(ui::Rect(width - 15 - marks.width, cellHeight - 10 - marks.height, marks.width,
                                         marks.height));
}

std::optional<std::string> JobPositionManagementCell::summaryLine(const JobPositionDataModel& position) {
    std::string line;
    for (const auto* part : {&position.workplace, &position.jobTypeStr, &position.years})
        if (JobResumeModel::isUsableText(*part)) line += **part + "/";
    if (JobResumeModel::isUsableText(position.sal))
        line += *position.sal == "面议" ? *position.sal + "/" : *position.sal + "元/";
    if (line.empty()) return std::nullopt;
    // Each part was added with its own slash, so exactly one byte too many is left: "北京/全职/5000元/"
    // becomes "北京/全职/5000元".
    line.pop_back();
    return line;
}

void JobPositionManagementCell::initDataWithIndex(const std::shared_ptr<JobPositionDataModel>& position, int) {
    if (!position) return;
    auto row = std::make_shared<JobResumeCellModel>();
    row->dateType = 0;
    row->titleText = position->jobtitle;
    if (auto first = summaryLine(*position)) row->firstText = *first;
    std::string second;
    if (position->totalresume) second += "投递：" + std::to_string(*position->totalresume) + "   ";
    if (position->looknum) second += "浏览：" + std::to_string(*position->looknum);
    if (!second.empty()) row->secondText = second;
    row->userData = position;

    // A missing state counts as 0, so such a record falls into the closed group below, with
    // infostate choosing the wording.
    const int64_t state = position->jobstate.value_or(0);
    const int64_t info = position->infostate.value_or(0);
    auto showState = [this](const char* text, ui::Color color) {
        otherLabel->setText(text);
        otherLabel->setTextColor(color);
        rightImageView->setHidden(true);
    };
    // The two rejected cases have to be tested before the plain state 0, which would otherwise
    // take them and show "已关闭".
    if (state == 3) {
        showState("审核中", ColorAdditions::imLightGrayColor());
    } else if (state == 0 && info == 4) {
        showState("未通过，已删除", ColorAdditions::imQvRedColor());
    } else if (state == 0 && info == 5) {
        showState("未通过，请修改", ColorAdditions::imQvRedColor());
    } else if (state == 0) {
        showState("已关闭", ColorAdditions::imLightGrayColor());
    } else {
        otherLabel->setTextColor(ColorAdditions::imLightGrayColor());
        rightImageView->setHidden(false);
        otherLabel->setText("");  // a reused row shows no earlier record's text
        if (position->updatetime && !position->updatetime->empty()) {
            const auto time = getTimeString(position->updatetime);
            otherLabel->setText(time.value_or(""));
            row->otherText = time;
        }
    }
    setCellData(row);
    businessStateView->updateView(position);
    // The marks may have changed size just now, and their place is measured from the right and
    // bottom edges.
    layoutChildren();
}

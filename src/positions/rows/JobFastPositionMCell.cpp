/*
 * Turns a fast-hire record into the texts of a position row and adds a small mark image to the
 * base row. initDataWithIndex builds the lines with the static helpers, passes the summary and
 * counts on in a JobResumeCellModel, sets the days text directly and lays the row out again. Each
 * helper returns nullopt when it has nothing to show.
 */
#include "positions/rows/JobFastPositionMCell.h"

#include "positions/model/JobFastPositionDataModel.h"

#include "base/screen/ColorAdditions.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void JobFastPositionMCell::createdChildren() {
    JobPositionRowCell::createdChildren();
    imageVash = ui::make<ui::ImageView>(ui::Image::named("vash"));
    contentView().addSubview(imageVash);
}

void JobFastPositionMCell::layoutChildren() {
    JobPositionRowCell::layoutChildren();
    if (!otherLabel) return;
    const double screen = ui::Screen::main().bounds().width();
    ui::Rect title = titleLabel->frame();
    // Starts from the y the base layout gave and leaves 115 points free on the right, where the
    // days text sits. On a 320-point screen the title is 190 wide.
    titleLabel->setFrame(ui::Rect(15, title.y(), screen - 15 - 115, lineHeight(titleLabel->font())));
    imageVash->setFrame(ui::Rect(rowWidth() - 15 - 18, cellHeight - 10 - 15, 18, 15));
}

std::optional<std::string> JobFastPositionMCell::summaryLine(const JobFastPositionDataModel& position) {
    std::string line;
    if (JobResumeModel::isUsableText(position.workplace)) line += *position.workplace + "/";
    if (position.jobtype) line += "全职/";
    if (JobResumeModel::isUsableText(position.workyear)) line += *position.workyear + "/";
    if (JobResumeModel::isUsableText(position.sal)) line += *position.sal + "/";
    if (line.empty()) return std::nullopt;
    // Each part brought its own "/", so the last one is dropped: "A/", "全职/" and "3000/" become
    // "A/全职/3000".
    line.pop_back();
    return line;
}

std::optional<std::string> JobFastPositionMCell::countsLine(const JobFastPositionDataModel& position) {
    std::string line;
    if (position.consumenum) line += "已约面试：" + *position.consumenum + "   ";
    if (position.leftnum) line += "剩余面试：" + *position.leftnum;
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<std::string> JobFastPositionMCell::daysText(const JobFastPositionDataModel& position) {
    if (!position.leftdays) return std::nullopt;
    if (*position.leftdays < 1) return std::string("已到期");
    return "服务剩余：" + std::to_string(*position.leftdays) + "天";
}

void JobFastPositionMCell::initDataWithIndex(const std::shared_ptr<JobFastPositionDataModel>& position, int) {
    if (!position) return;
    auto row = std::make_shared<JobResumeCellModel>();
    row->dateType = 0;
    row->titleText = position->jobtitle;
    row->firstText = summaryLine(*position);
    row->secondText = countsLine(*position);
    row->userData = position;
    otherLabel->setTextColor(ColorAdditions::imLightGrayColor());
    otherLabel->setText(daysText(*position).value_or(""));
    rightImageView->setHidden(false);
    setCellData(row);
    // layoutChildren runs the base layout first, so this class's title width and mark position are
    // applied last.
    layoutChildren();
}

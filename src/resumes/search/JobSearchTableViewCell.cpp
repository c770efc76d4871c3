/*
 * Draws one resume row of the search list and reports taps on its button. createdChildren builds
 * two extra labels and the button, initDataIndexPath fills them from the record bound to the row,
 * and layoutChildren places them around the lines the base cell lays out. The text helpers do not
 * touch the views, but getTimeString measures against servertime_, which the cell keeps from one
 * record to the next. A tap hands the button and the last stored index path to the weakly held
 * delegate.
 */
#include "resumes/search/JobSearchTableViewCell.h"

#include "base/DateAdditions.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Clock.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kButtonWidth = 60, kButtonHeight = 30, kRightSpace = 15;

// A day count in which every month has 30 days and every year 365.
int64_t searchCellDayNumber(double seconds) {
    const std::string date = DateAdditions::dateFormatString(seconds, "yyyy-MM-dd");
    int year = 0, month = 0, day = 0;
    if (std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return 0;
    // 2024-05-10 gives 738760 + 150 + 10 = 738920. Only the difference between two such numbers
    // has a meaning.
    return int64_t(year) * 365 + month * 30 + day;
}

bool searchCellUsable(const std::string& text) {
    return JobResumeModel::isUsableText(std::optional<std::string>(text));
}

// Brings a timestamp to 13 digits so that it reads as milliseconds: the ten digits 1700000000 gain
// three zeros and become 1700000000000, while a longer id loses what follows its thirteenth digit.
std::string searchCellMilliseconds(std::string text) {
    return text.size() >= 13 ? text.substr(0, 13) : (text + "00000000000000000").substr(0, 13);
}
}  // namespace

void JobSearchTableViewCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    setBackgroundColor(ui::Color::clear());
    subtitleLabel = ui::make<ui::Label>();
    subtitleLabel->setBackgroundColor(ui::Color::clear());
    subtitleLabel->setFont(FontAdditions::im26pxFont());
    subtitleLabel->setTextAlignment(ui::TextAlignment::Center);
    subtitleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    pushLabel = ui::make<ui::Label>();
    pushLabel->layer().setCornerRadius(2);
    pushLabel->layer().setBorderWidth(0.5);
    pushLabel->layer().setBorderColor(ColorAdditions::imQvBlueColor());
    pushLabel->setText("已邀请");
    pushLabel->setTextColor(ColorAdditions::imQvBlueColor());
    pushLabel->setFont(FontAdditions::im22pxFont());
    pushLabel->setTextAlignment(ui::TextAlignment::Center);
    pushLabel->setHidden(true);
    downloadButton = ButtonAdditions::imWhiteBorderBtn();
    // The cell owns the button and the button keeps the action, so a strong capture here would
    // keep the cell alive through its own child.
    std::weak_ptr<JobSearchTableViewCell> weak = std::static_pointer_cast<JobSearchTableViewCell>(shared_from_this());
    downloadButton->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->rightBtnClick(); }, ui::TouchUpInside);
    contentView().addSubview(subtitleLabel);
    contentView().addSubview(pushLabel);
    contentView().addSubview(downloadButton);
}

void JobSearchTableViewCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    setTextLeft(15);
    layoutChildren();
}

void JobSearchTableViewCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    // The button is the last child createdChildren makes, so once it exists both labels do too; a
    // layout pass before that has nothing to place.
    if (!downloadButton) return;
    double width = contentView().bounds().width();
    if (width <= 0) width = ui::Screen::main().bounds().width();
    downloadButton->setFrame(
        ui::Rect(width - kRightSpace - kButtonWidth, (cellHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
    // The second line ends before the button.
    const ui::Rect first = firstLabel->frame();
    secondLabel->setFrame(ui::Rect(first.x(), first.maxY() + 1.5,
                                   std::max(0.0, width - kRightSpace - kButtonWidth - first.x()),
                                   lineHeight(secondLabel->font())));
    const ui::Rect title = titleLabel->frame();
    const double updateWidth =
        StringSizeAdditions::imSizeWithFont(subtitleLabel->text(), subtitleLabel->font()).width;
    // An empty note takes no width, which lets the badge move up to the name.
    const double subtitleWidth = subtitleLabel->text().empty() ? 0 : updateWidth + 5;
    subtitleLabel->setFrame(ui::Rect(titleWidth_ + 15 + 5, title.y(), subtitleWidth, title.height()));
    // The badge starts where the note ends: with a titleWidth_ of 60 and a note measured at 80,
    // the note runs from 80 to 165 and the badge starts at 60 + 15 + 85 + 5 = 165.
    pushLabel->setFrame(ui::Rect(titleWidth_ + 15 + subtitleWidth + 5, title.y(), 40, title.height()));
}

std::string JobSearchTableViewCell::summaryText(const JobResumeModel& r) {
    std::string text = r.sex.value_or(0) == 1 ? "男/" : "女/";
    if (r.age.value_or(0) >= 1) text += std::to_string(*r.age) + "/";
    for (const auto* value : {&r.educational, &r.experience, &r.business})
        if (JobResumeModel::isUsableText(*value)) text += **value + "/";
    // The sex part always ends in a slash, so there is one to remove even when no other value is
    // usable.
    text.pop_back();
    return text;
}

std::string JobSearchTableViewCell::positionText(const JobResumeModel& r) {
    const std::string position = r.currentposition.value_or("");
    return "最近职位：" + (position.empty() || position == "--" ? std::string("未填写") : position);
}

std::string JobSearchTableViewCell::getTimeString(const std::string& sortid) const {
    if (!searchCellUsable(sortid) || std::atoll(sortid.c_str()) == 0) return "";
    const double then = double(std::atoll(searchCellMilliseconds(sortid).c_str())) / 1000.0;
    const double now = searchCellUsable(servertime_) ? double(std::atoll(servertime_.c_str())) / 1000.0
                                                     : fd::clock().now();
    // Calendar dates are compared, not elapsed hours: a resume updated late yesterday already
    // gives 1 and falls into the three-day group.
    const int64_t d = searchCellDayNumber(now) - searchCellDayNumber(then);
    if (d < 0) return "";
    if (d == 0) return "（1天内更新）";
    if (d <= 2) return "（3天内更新）";
    if (d <= 6) return "（7天内更新）";
    if (d <= 14) return "（15天内更新）";
    if (d <= 30) return "（30天内更新）";
    return "（30天前更新）";
}

void JobSearchTableViewCell::initDataIndexPath(std::shared_ptr<JobResumeModel> data, ui::IndexPath path) {
    subtitleLabel->setText("");
    indexPath = path;
    dataModel = std::move(data);
    if (!dataModel) return;
    // The server time has to be stored before getTimeString runs below, so that a record bringing
    // its own time is measured against it.
    const JobResumeModel& r = *dataModel;
    // The list's server time stays until a record brings another.
    if (r.servertime.value_or(0) > 0) servertime_ = std::to_string(*r.servertime);
    titleLabel->setTextColor(r.isread.value_or(0) == 1 ? ColorAdditions::imMidLightGrayColor()
                                                       : ColorAdditions::imDarkGrayColor());
    auto row = std::make_shared<JobResumeCellModel>();
    row->titleText = r.name.value_or("");
    // The placeholder for a missing sort id reads as the number 0, for which getTimeString returns
    // an empty note.
    subtitleLabel->setText(getTimeString(r.sortid ? std::to_string(*r.sortid) : std::string("(null)")));
    const bool pushed = r.isTessPushed.value_or(0) == 1;
    pushLabel->setHidden(!pushed);
    downloadButton->setTitle(pushed ? "交谈" : "邀请");
    // The name is part of the spoken label because the visible title is the same on many rows.
    downloadButton->setAccessibilityLabel((pushed ? "交谈：" : "邀请：") + r.name.value_or(""));
    row->firstText = summaryText(r);
    row->secondText = positionText(r);
    setCellData(row);
}

// Reports the path stored at the last binding, so a cell must be bound again when its row changes.
// Without a living delegate the tap does nothing.
void JobSearchTableViewCell::rightBtnClick() {
    if (auto d = delegate.lock()) d->downClickHandlerIndexPath(*downloadButton, indexPath);
}

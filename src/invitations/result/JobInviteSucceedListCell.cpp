/*
 * Fills a resume row that has a check box and a subtitle beside the name. createdChildren builds
 * the two extra views on top of the base cell's; initData then turns a model into the base cell's
 * record, sets the subtitle and the mark, and asks for layout. layoutChildren places the subtitle
 * by measuring the name, so it relies on the title already being set.
 */
#include "invitations/result/JobInviteSucceedListCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void JobInviteSucceedListCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    checkBox = ui::make<ui::Button>();
    checkBox->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    checkBox->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
    contentView().addSubview(checkBox);
    subTitleLabel = ui::make<ui::Label>();
    subTitleLabel->setFont(ui::Font::systemFont(13));
    subTitleLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#a5a6a7", 1));
    subTitleLabel->setBackgroundColor(std::nullopt);
    contentView().addSubview(subTitleLabel);
    setTextLeft(kCheckSize);
}

// Each detail present adds itself and a "/", and the last slash is cut off: "男", 25 and "本科" give
// "男/25/本科". The slash is a single byte, so cutting one byte can't split a UTF-8 character.
// Without details, the latest position moves up to the first line and secondText stays unset.
std::shared_ptr<JobResumeCellModel> JobInviteSucceedListCell::cellModelFor(const JobResumeModel& model) {
    std::string details;
    if (model.sexStr) details += *model.sexStr + "/";
    if (model.age) details += std::to_string(*model.age) + "/";
    if (model.educational) details += *model.educational + "/";
    if (model.experience) details += *model.experience + "/";
    // "--" is treated like an empty position, so both show as "未填写".
    const std::string latest = model.currentposition && !model.currentposition->empty() && *model.currentposition != "--"
                                   ? *model.currentposition
                                   : std::string("未填写");
    auto record = std::make_shared<JobResumeCellModel>();
    if (!details.empty()) {
        record->firstText = details.substr(0, details.size() - 1);
        record->secondText = "最近职位：" + latest;
    } else {
        record->firstText = "最近职位：" + latest;
    }
    record->titleText = model.name;
    return record;
}

std::string JobInviteSucceedListCell::subtitleFor(const JobResumeModel& model) {
    std::string text = model.position.value_or("");
    if (model.date && !model.date->empty()) text += "（" + getTimeString(model.date).value_or("") + "）";
    return text;
}

void JobInviteSucceedListCell::initData(const JobResumeModel& model) {
    const auto record = cellModelFor(model);
    setCellData(record);
    checkBox->setAccessibilityLabel("选择" + record->titleText.value_or(""));
    if (auto subtitle = subtitleFor(model); !subtitle.empty()) subTitleLabel->setText(subtitle);
    // Taken from the model on each fill, so a reused cell shows the mark of its new row.
    checkBox->setSelected(model.isSelected);
    fullLine_ = model.lineType.value_or(0) == 1;
    // Only lineType 1 gives a line from the left edge; an absent one counts as 0 and is inset by
    // 15.
    setLineLeft(fullLine_ ? 0 : 15);
    setNeedsLayout();
}

void JobInviteSucceedListCell::layoutChildren() {
    // Must come first: the code below reads the title's and first label's frames that the base
    // layout has set.
    JobBaseResumeCell::layoutChildren();
    const double width = ui::Screen::main().bounds().width();
    checkBox->setFrame(ui::Rect(0, 11.5, kCheckSize, kCheckSize));
    const ui::Rect title = titleLabel->frame();
    // Measures the text rather than the label's frame, so the subtitle follows the end of the
    // name. A name 40 wide puts it at kCheckSize + 48.
    const double nameWidth = StringSizeAdditions::imSizeWithFont(titleLabel->text(), titleLabel->font()).width;
    const double left = kCheckSize + nameWidth + 8;
    // A very long name can push `left` past the screen width; the width then stops at 0 instead of
    // going negative.
    subTitleLabel->setFrame(ui::Rect(left, title.y(), std::max(0.0, width - left), title.height()));
    firstLabel->setFrame(ui::Rect(kCheckSize, firstLabel->frame().y(), width - 137, firstLabel->frame().height()));
}

/*
 * Turns a talks model into the texts of one resume-style row plus a date label of its own.
 * setDataModel is the entry point: it formats the date, strips the markup from the message,
 * chooses between a one-line and a two-line body and hands the result to the base cell.
 * createdChildren has to run first, because setDataModel writes to otherLabel without checking it.
 */
#include "hub/talks/JobTalkTableViewCell.h"

#include "hub/talks/JobTableViewCellDataModel.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cstdlib>
#include <regex>

namespace {
// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would find a match at each
// position without end.
void talkReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
}  // namespace

void JobTalkTableViewCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    otherLabel = ui::make<ui::Label>();
    otherLabel->setBackgroundColor(ui::Color::clear());
    otherLabel->setFont(FontAdditions::im26pxFont());
    otherLabel->setTextAlignment(ui::TextAlignment::Right);
    otherLabel->setTextColor(ColorAdditions::imLightGrayColor());
    contentView().addSubview(otherLabel);
}

void JobTalkTableViewCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    setTextLeft(15);
}

void JobTalkTableViewCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    // A layout pass may come before createdChildren has made the label.
    if (!otherLabel) return;
    double width = contentView().bounds().width();
    if (width <= 0) width = ui::Screen::main().bounds().width();
    // The label ends 15 points from the right edge: at a width of 375 it starts at 270. It takes
    // its top from the title, so the base layout has to run first.
    otherLabel->setFrame(ui::Rect(width - 15 - 90, titleLabel->frame().y(), 90, 15));
}

std::string JobTalkTableViewCell::getTimeString(const std::string& seconds) {
    if (seconds.empty()) return "";
    const double at = std::atof(seconds.c_str());
    const std::string date = DateAdditions::dateFormatString(at, "yyyy-MM-dd");
    // The years are compared as formatted text. With a clock in 2024, 5 March 2024 gives "03-05"
    // and 5 March 2023 gives "2023-03-05".
    if (DateAdditions::dateFormatString(at, "yyyy") == DateAdditions::dateFormatString(fd::clock().now(), "yyyy"))
        return DateAdditions::dateFormatString(at, "MM-dd");
    return date;
}

std::string JobTalkTableViewCell::cleanedMessage(const std::string& html) {
    std::string text = html;
    // Breaks have to be turned into newlines before the tag pattern runs, which would otherwise
    // delete them and join the lines: "Hi<br/><b>you</b>" becomes "Hi", a newline, "you".
    for (const char* br : {"<br />", "<br/>", "<br>"}) talkReplaceAll(text, br, "\n");
    static const std::regex tag("<[^>]*>");
    return std::regex_replace(text, tag, "");
}

void JobTalkTableViewCell::setDataModel(std::shared_ptr<JobTableViewCellDataModel> model) {
    if (!model) return;
    dataModel = std::move(model);
    auto row = std::make_shared<JobResumeCellModel>();
    row->titleText = dataModel->titleStr;
    otherLabel->setText(getTimeString(dataModel->titleDetail));
    // The cleaned text goes back into the shared model. Cleaning it again when the row is bound
    // anew leaves it unchanged.
    dataModel->contentStr = cleanedMessage(dataModel->contentStr);
    std::string subtitle;
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing; the stored shared_ptr can be null as well, hence the second check.
    if (const auto* contact = std::any_cast<std::shared_ptr<IMDataBaseContactObject>>(&dataModel->data))
        if (*contact) subtitle = (*contact)->subTitle.value_or("");
    if (subtitle.empty()) {
        row->firstText = dataModel->contentStr;
    } else {
        // Just the part before the first "{;}" is shown: "Cook{;}abc" gives "Cook", and a subtitle
        // without the separator is used whole.
        const size_t cut = subtitle.find("{;}");
        const std::string position = cut == std::string::npos ? subtitle : subtitle.substr(0, cut);
        std::string format = fd::Bundle::main().localizedString("care_job_talk");
        const size_t slot = format.find("%@");
        if (slot != std::string::npos) format.replace(slot, 2, position);
        row->firstText = format;
        row->secondText = dataModel->contentStr;
    }
    titleLabel->setTextColor(dataModel->isRead ? ColorAdditions::imLightGrayColor() : ColorAdditions::imDarkGrayColor());
    setCellData(row);
}

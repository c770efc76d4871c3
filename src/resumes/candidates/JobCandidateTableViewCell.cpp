/*
 * Lays out a candidate row from a resume record and works out its height beforehand, without a
 * cell. getHeightWithModel and initDataWithModel add up the same lines, fonts and gaps through
 * candidateMeasure, so a change to one has to be made in the other too. initDataWithModel stores
 * the height reached in cellHeigh and then calls refreshView, which needs it to size the cover
 * over a failed invitation. The measured sizes and date formatters are kept in static maps without
 * a lock, which ties this code to the main thread.
 */
#include "resumes/candidates/JobCandidateTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "storage/models/JobResumeModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ImageViewLoading.h"

#include <algorithm>
#include <unordered_map>

namespace {

// 15 before the avatar, its 60 and 15 after it make the text start at 90.
constexpr double kCandidateLeft = 90;
constexpr double kCandidateTop = 8.5;
constexpr double kCandidateLineGap = 5;
constexpr double kCandidateMaxLine = 40;

bool candidateTextPresent(const std::optional<std::string>& text) { return text && !text->empty(); }

double candidateScreenWidth() { return ui::Screen::main().bounds().width(); }

// Row heights are asked for every row at each reload, and the lines repeat a lot: the sizes are
// kept per text, font size and width (main thread only).
ui::Size candidateMeasure(const std::string& text, const ui::Font& font) {
    static std::unordered_map<std::string, ui::Size> measured;
    const double width = candidateScreenWidth() - kCandidateLeft;
    // The sizes' bits rather than their decimal text: formatting doubles cost more than the look-up.
    std::string key = font.family;
    // The zero byte ends the family name; the parts after it have a fixed length, so the text can
    // follow last without a separator.
    key += '\0';
    key += font.bold ? 'b' : 'r';
    key.append(reinterpret_cast<const char*>(&font.pointSize), sizeof font.pointSize);
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    key += text;
    if (auto found = measured.find(key); found != measured.end()) return found->second;
    // Emptied as a whole once it holds more than 4096 entries, so it cannot grow without end as
    // texts change. Sizes are returned by value, so none is left pointing into it.
    if (measured.size() > 4096) measured.clear();
    const auto size = StringSizeAdditions::imSizeWithFontConstrainedToSizeLineBreakMode(
        text, font, ui::Size(width, kCandidateMaxLine), ui::LineBreakMode::TruncatingTail);
    measured.emplace(std::move(key), size);
    return size;
}

// Making an ICU formatter costs more than formatting with it; kept per pattern in the device's
// zone of the moment (main thread only, as the cells).
const fd::DateFormatter& candidateFormatter(const char* pattern) {
    static std::unordered_map<std::string, fd::DateFormatter> made;
    const fd::TimeZone zone = fd::TimeZone::device();
    // The zone is part of the key, so after the device changes zone a new formatter is made rather
    // than the old one used.
    std::string key = zone.identifier();
    key += '|';
    key += pattern;
    auto found = made.find(key);
    if (found == made.end()) found = made.emplace(std::move(key), fd::DateFormatter(pattern, zone)).first;
    // The reference stays good: an unordered_map does not move its elements on growth, and nothing
    // is erased here.
    return found->second;
}

std::vector<std::string> candidateSplit(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1) parts.push_back(text.substr(start, at - start));
    // The rest after the last separator is added even if empty, so the result has one part more
    // than there are separators and is never empty: "a--b" gives "a", "" and "b".
    parts.push_back(text.substr(start));
    return parts;
}

bool candidateAllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

JobCandidateTableViewCell::JobCandidateTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const double width = candidateScreenWidth();
    avatar = ui::make<ui::ImageView>(ui::Rect(15, 0, 60, 60));
    avatar->layer().setCornerRadius(30);
    avatar->setClipsToBounds(true);
    contentView().addSubview(avatar);
    // The badge fills the avatar's lowest 18 points and, being its subview, is clipped to the same
    // circle.
    badgeLabel = ui::make<ui::Label>(ui::Rect(0, 42, 60, 18));
    badgeLabel->setFont(ui::Font::systemFont(12));
    badgeLabel->setTextColor(ui::Color::white(1));
    badgeLabel->setTextAlignment(ui::TextAlignment::Center);
    badgeLabel->setHidden(true);
    avatar->addSubview(badgeLabel);

    nameLabel = ui::make<ui::Label>();
    nameLabel->setFont(FontAdditions::im32pxFont());
    nameLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(nameLabel);
    ageLabel = ui::make<ui::Label>();
    ageLabel->setFont(ui::Font::systemFont(10));
    ageLabel->setTextColor(ui::Color::white(1));
    ageLabel->layer().setCornerRadius(1);
    ageLabel->setClipsToBounds(true);
    contentView().addSubview(ageLabel);
    timeLabel = ui::make<ui::Label>();
    timeLabel->setFont(FontAdditions::im26pxFont());
    timeLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(timeLabel);
    for (auto* label : {&positionLabel, &expLabel, &thirdLabel}) {
        *label = ui::make<ui::Label>();
        (*label)->setFont(FontAdditions::im26pxFont());
        (*label)->setTextColor(ColorAdditions::imMidLightGrayColor());
        contentView().addSubview(*label);
    }
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(lineView);
    // Added last so that it lies over the other views; refreshView gives it a height.
    maskView = ui::make<ui::View>(ui::Rect(0, 0, width, 0));
    maskView->setBackgroundColor(ui::Color::rgba(1, 1, 1, 0.5));
    maskView->setHidden(true);
    contentView().addSubview(maskView);
}

std::string JobCandidateTableViewCell::positionLine(const JobResumeModel& model) {
    return "应聘职位：" + (candidateTextPresent(model.jname) ? *model.jname : std::string("无"));
}

std::string JobCandidateTableViewCell::experienceLine(const JobResumeModel& model) {
    return "工作经验：" + (candidateTextPresent(model.exp) ? *model.exp : std::string("无"));
}

std::string JobCandidateTableViewCell::thirdLine(const JobResumeModel& model) {
    // Any state but 0 shows the interview time, a failed invitation included; without a time the
    // line falls back to the home town.
    if (model.isinvite.value_or(0) != 0 && candidateTextPresent(model.time)) return "面试时间：" + *model.time;
    return "家乡：" + (candidateTextPresent(model.hometown) ? *model.hometown : std::string("未知"));
}

std::string JobCandidateTableViewCell::getTimeString(const std::string& update) {
    const double now = fd::clock().now();
    // Two hyphens guarantee three parts. While the year is 2024, "2024-05-06" becomes "05-06";
    // "2023-05-06" stays whole.
    if (!update.empty() && std::count(update.begin(), update.end(), '-') >= 2) {
        auto parts = candidateSplit(update, '-');
        if (parts[0] == candidateFormatter("yyyy").format(now)) return parts[1] + "-" + parts[2];
        return update;
    }
    if (update == "今天") return candidateFormatter("MM-dd").format(now);
    if ((update.size() == 13 || update.size() == 10) && candidateAllDigits(update)) {
        // 13 digits are taken as milliseconds, 10 as seconds: 1700000000000 and 1700000000 mean
        // the same moment. With the device on UTC that is shown as "22:13" on the day itself,
        // "11-14" in the rest of 2023 and "2023-11-14" in other years. The digit check before
        // keeps stod from throwing.
        const double seconds = update.size() == 13 ? std::stod(update) / 1000 : std::stod(update);
        auto when = candidateSplit(candidateFormatter("yyyy-MM-dd-HH:mm").format(seconds), '-');
        auto today = candidateSplit(candidateFormatter("yyyy-MM-dd").format(now), '-');
        if (when.size() < 4 || today.size() < 3) return update;
        if (when[0] == today[0] && when[1] == today[1] && when[2] == today[2]) return when[3];
        if (when[0] == today[0]) return when[1] + "-" + when[2];
        return when[0] + "-" + when[1] + "-" + when[2];
    }
    return update;
}

double JobCandidateTableViewCell::getHeightWithModel(const std::shared_ptr<JobResumeModel>& model) {
    if (!model) return 0;
    const auto small = FontAdditions::im26pxFont();
    // With a name line of 20 and small lines of 16 this gives 20 + 8.5 + 5 + 3 * (16 + 5) = 96.5,
    // the same value initDataWithModel reaches step by step for those sizes.
    return candidateMeasure(" ", FontAdditions::im32pxFont()).height + kCandidateTop + kCandidateLineGap +
           candidateMeasure(positionLine(*model), small).height + kCandidateLineGap +
           candidateMeasure(experienceLine(*model), small).height + kCandidateLineGap +
           candidateMeasure(thirdLine(*model), small).height + kCandidateLineGap;
}

void JobCandidateTableViewCell::initDataWithModel(const std::shared_ptr<JobResumeModel>& model) {
    if (!model) return;
    const double width = candidateScreenWidth();
    ImageViewLoading::setImageWithURL(avatar, model->image.value_or(""), ui::Image::named("zvell_userimg.png"));

    // A blank instead of an empty text keeps a line's height for the lines below.
    nameLabel->setText(candidateTextPresent(model->name) ? *model->name : " ");
    const auto nameSize = candidateMeasure(nameLabel->text(), nameLabel->font());
    nameLabel->setFrame(ui::Rect(kCandidateLeft, kCandidateTop, nameSize.width, nameSize.height));

    const bool male = model->sex.value_or(0) == 1;
    const std::string age = model->age ? std::to_string(*model->age) : "";
    ageLabel->setText(std::string(male ? " 男 " : " 女 ") + age + " ");
    ageLabel->setBackgroundColor(ColorAdditions::colorWithHex(male ? 0x52C0FD : 0xFF8AC1));
    const auto ageSize = StringSizeAdditions::imSizeWithFont(ageLabel->text(), ageLabel->font());
    // Follows the name by 5 points and is centred on its line: with a name 20 high the 12-point
    // label starts 4 points below the name's top.
    ageLabel->setFrame(ui::Rect(kCandidateLeft + nameSize.width + 5, kCandidateTop + (nameSize.height - 12) / 2,
                                ageSize.width, 12));

    timeLabel->setText(model->update ? getTimeString(*model->update) : "");
    const auto timeSize = StringSizeAdditions::imSizeWithFont(timeLabel->text(), timeLabel->font());
    timeLabel->setFrame(ui::Rect(width - 15 - timeSize.width, kCandidateTop, timeSize.width, timeSize.height));

    double y = kCandidateTop + nameSize.height + kCandidateLineGap;
    // The order must match the label list of the loop below.
    const std::string lines[] = {positionLine(*model), experienceLine(*model), thirdLine(*model)};
    int i = 0;
    for (auto* label : {&positionLabel, &expLabel, &thirdLabel}) {
        (*label)->setText(lines[i++]);
        const auto size = candidateMeasure((*label)->text(), (*label)->font());
        (*label)->setFrame(ui::Rect(kCandidateLeft, y, width - kCandidateLeft - 15, size.height));
        y += size.height + kCandidateLineGap;
    }
    // Set before refreshView, which sizes the cover with it. For a height of 96.5 the avatar
    // starts at (96.5 - 60) / 2 = 18.25.
    cellHeigh = y;
    lineView->setFrame(ui::Rect(0, cellHeigh - 0.5, width, 0.5));
    avatar->setFrame(ui::Rect(15, (cellHeigh - 60) / 2, 60, 60));
    refreshView(model);
}

void JobCandidateTableViewCell::refreshView(const std::shared_ptr<JobResumeModel>& model) {
    // Cells are reused, so badge, cover and colour go back to plain first; otherwise a failed
    // row's cover could stay on the next candidate.
    thirdLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    badgeLabel->setHidden(true);
    maskView->setHidden(true);
    if (!model) return;
    const int64_t state = model->isinvite.value_or(0);
    if (state == 1 || state == 2) {
        badgeLabel->setText("已约");
        badgeLabel->setBackgroundColor(ColorAdditions::colorWithHex(0xff7700));
        badgeLabel->setHidden(false);
    } else if (state == 3) {
        badgeLabel->setText("失效");
        badgeLabel->setBackgroundColor(ui::Color::rgba(0, 0, 0, 1));
        badgeLabel->setHidden(false);
        maskView->setFrame(ui::Rect(0, 0, candidateScreenWidth(), cellHeigh));
        maskView->setHidden(false);
    }
    // Blue marks an interview time that still stands: thirdLine shows the time in state 3 too, but
    // there it stays grey.
    if (candidateTextPresent(model->time) && state != 0 && state != 3)
        thirdLabel->setTextColor(ColorAdditions::colorWithHex(0x519fff));
}

/*
 * Builds a list row and computes its frames by hand. setCellData measures the title and picks its
 * top offset, and layoutChildren turns those stored numbers and the insets into frames. Inset
 * changes and layoutSubviews go through the same virtual method, so a subclass's override takes
 * part in each of these passes. createdChildren must have run before setCellData, which uses the
 * labels without a check. The remaining methods shorten dates and give subclasses a time label and
 * a call button.
 */
#include "resumes/JobBaseResumeCell.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Clock.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cstdlib>
#include <vector>

namespace {
// Keeps empty parts and yields at least one: "a--b" gives "a", "" and "b", and an empty text gives
// one empty part.
std::vector<std::string> splitDashes(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return parts;
}

std::string shortDate(double seconds) {
    std::string full = DateAdditions::dateFormatString(seconds, "yyyy-MM-dd");
    auto parts = splitDashes(full);
    // The year is compared as text with the clock's current year, so "2024-05-01" becomes "05-01"
    // during 2024 and stays whole in any other year.
    if (parts.size() == 3 && parts[0] == DateAdditions::dateFormatString(fd::clock().now(), "yyyy"))
        return parts[1] + "-" + parts[2];
    return full;
}

bool allDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // An empty text has no wrong character but is not a number either.
    return !text.empty();
}
}  // namespace

JobBaseResumeCell::JobBaseResumeCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

double JobBaseResumeCell::lineHeight(const ui::Font& font) { return StringSizeAdditions::imSizeWithFont("高度", font).height; }

void JobBaseResumeCell::createdChildren() {
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::imNormalBoldFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    firstLabel = ui::make<ui::Label>();
    secondLabel = ui::make<ui::Label>();
    for (const auto& label : {firstLabel, secondLabel}) {
        label->setFont(FontAdditions::im26pxFont());
        label->setTextColor(ColorAdditions::imMidLightGrayColor());
    }
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    for (const auto& child : {titleLabel, firstLabel, secondLabel})
        contentView().addSubview(child);
    // Added apart from the labels because it is a ui::View pointer, and the list above needs one
    // common type.
    contentView().addSubview(lineView);
}

// The call is virtual, so the first layout already runs a subclass's override.
void JobBaseResumeCell::makeConstraints() { layoutChildren(); }

void JobBaseResumeCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    layoutChildren();
}

void JobBaseResumeCell::layoutChildren() {
    // Before createdChildren has run there is nothing to place.
    if (!titleLabel) return;
    double width = contentView().bounds().width();
    // Without a width of its own yet, the row is laid out as wide as the screen.
    if (width <= 0) width = ui::Screen::main().bounds().width();
    double titleLine = lineHeight(titleLabel->font());
    double line = lineHeight(firstLabel->font());
    titleLabel->setFrame(ui::Rect(textLeft_, titleTop_, titleWidth_, titleLine));
    double firstTop = titleTop_ + titleLine + 3.5;
    // With a width of 375 and both insets at 15, the line is 345 wide.
    firstLabel->setFrame(ui::Rect(textLeft_, firstTop, width - textRight_ - textLeft_, line));
    // The second line keeps the fixed 15-point right edge.
    secondLabel->setFrame(ui::Rect(textLeft_, firstTop + line + 1.5, width - 15 - textLeft_, line));
    double screen = ui::Screen::main().bounds().width();
    // The half-point line ends exactly at the row's bottom: with a cellHeight of 75 it starts at
    // 74.5.
    lineView->setFrame(ui::Rect(lineLeft_, cellHeight - 0.5, screen - lineLeft_, 0.5));
}

void JobBaseResumeCell::setCellData(std::shared_ptr<JobResumeCellModel> data) {
    cellData = std::move(data);
    if (!cellData) return;
    std::string title = cellData->titleText.value_or("");
    // The title label is made only as wide as its text, which lets a subclass put something right
    // after the name.
    titleWidth_ = StringSizeAdditions::imSizeWithFont(title, titleLabel->font()).width;
    double firstHeight = StringSizeAdditions::imSizeWithFont(cellData->firstText.value_or(""), firstLabel->font()).height;
    titleLabel->setText(title);
    firstLabel->setText(cellData->firstText.value_or(""));
    // The second line decides the title's top, so this choice has to come before layoutChildren
    // below.
    if (JobResumeModel::isUsableText(cellData->secondText)) {
        secondLabel->setText(*cellData->secondText);
        secondLabel->setHidden(false);
        titleTop_ = 8.5;
    } else {
        secondLabel->setHidden(true);
        // Two lines centred where three would stand.
        titleTop_ = (firstHeight + 1.5) / 2 + 8.5;
    }
    layoutChildren();
}

void JobBaseResumeCell::setLineLeft(double value) {
    // Only the exact screen width hides the line; the stored inset is left as it was.
    if (value == ui::Screen::main().bounds().width()) {
        lineView->setHidden(true);
        return;
    }
    lineLeft_ = value;
    layoutChildren();
}

void JobBaseResumeCell::setTextLeft(double value) {
    textLeft_ = value;
    layoutChildren();
}

void JobBaseResumeCell::setTextRight(double value) {
    textRight_ = value;
    layoutChildren();
}

// The forms are tried in order: dashed date, "今天", then time stamps by their length. Text that
// fits none of them, the empty text included, comes back unchanged, and null stays null.
std::optional<std::string> JobBaseResumeCell::getTimeString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string& t = *text;
    if (!t.empty()) {
        auto parts = splitDashes(t);
        if (parts.size() > 2) {
            // Whatever follows the second dash stays with the day, so "2024-05-01 10:00" becomes
            // "05-01 10:00" during 2024.
            if (parts[0] == DateAdditions::dateFormatString(fd::clock().now(), "yyyy")) return parts[1] + "-" + parts[2];
            return t;
        }
    }
    if (t == "今天") return DateAdditions::dateFormatString(fd::clock().now(), "MM-dd");
    // Integer division drops the milliseconds: 1700000000123 is read as 1700000000 seconds.
    if (t.size() == 13 && allDigits(t)) return shortDate(static_cast<double>(std::atoll(t.c_str()) / 1000));
    if (t.size() == 10 && allDigits(t)) return shortDate(static_cast<double>(std::atoll(t.c_str())));
    return t;
}

std::shared_ptr<ui::Label> JobBaseResumeCell::addTimeLabel() {
    auto label = ui::make<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(FontAdditions::im26pxFont());
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setTextColor(ColorAdditions::imLightGrayColor());
    contentView().addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> JobBaseResumeCell::addCallButton(std::function<void()> tap) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    // The tap must hold a callable, since calling an empty std::function throws.
    button->addTarget(this, [tap = std::move(tap)](ui::Control&) { tap(); }, ui::TouchUpInside);
    contentView().addSubview(button);
    return button;
}

ui::Size JobBaseResumeCell::placeTimeAndCall(ui::Label& time, double top, ui::Button& call) {
    double width = contentView().bounds().width();
    if (width <= 0) width = ui::Screen::main().bounds().width();
    const double height = contentView().bounds().height() > 0 ? contentView().bounds().height() : cellHeight;
    // Ends 15 points from the right edge: at a width of 375 the label runs from 270 to 360.
    time.setFrame(ui::Rect(width - 15 - 90, top, 90, 15));
    auto picture = call.image(ui::StateNormal);
    // Without a picture the button gets a zero size, and the caller is told so through the
    // returned size.
    const ui::Size size = picture ? picture->size() : ui::Size(0, 0);
    // A 30 by 30 picture in a 375 by 75 row puts the button at x 330, y 35.
    call.setFrame(ui::Rect(width - 15 - size.width, height - 10 - size.height, size.width, size.height));
    return size;
}

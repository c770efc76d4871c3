/*
 * Lays out one menu row by hand and refills it whenever it is used again. make constructs the cell
 * and then builds its icon, title and subtitle; initData needs those views, sets the texts and
 * moves the labels. The title stands alone in the middle of the row unless the invitation row has
 * a count of at least 1, when both lines are centred as a block.
 */
#include "positions/manager/JobMainMgrTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "hub/JobMsgIconWithNumView.h"
#include "hub/support/UserValues.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTitleLeft = 75;
constexpr double kGap = 5;

// Measured on a sample text, so the label heights follow the font.
double lineHeight(const ui::Font& font) { return StringSizeAdditions::imSizeWithFont("测试", font).height; }

// Data that is not an object, a missing key and a value that is not a string all give an empty
// text, so at() and get() cannot throw here.
std::string textOf(const fd::Value& data, const char* key) {
    if (!data.is_object() || !data.contains(key) || !data.at(key).is_string()) return "";
    return data.at(key).get<std::string>();
}

}  // namespace

std::shared_ptr<JobMainMgrTableViewCell> JobMainMgrTableViewCell::make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<JobMainMgrTableViewCell>(reuseIdentifier);
    cell->build();
    return cell;
}

JobMainMgrTableViewCell::JobMainMgrTableViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

JobMainMgrTableViewCell::~JobMainMgrTableViewCell() { FD_LOG("JobMainMgrTableViewCell dealloc"); }

void JobMainMgrTableViewCell::build() {
    const double width = ui::Screen::main().bounds().width();
    setFrame(ui::Rect(0, 0, width, kHeight));
    contentView().setFrame(ui::Rect(0, 0, width, kHeight));
    setBackgroundColor(ui::Color::whiteColor());
    contentView().setBackgroundColor(ui::Color::whiteColor());

    titleImage = ui::make<JobMsgIconWithNumView>();
    titleImage->setFrame(ui::Rect(15, 10, 45, 45));
    contentView().addSubview(titleImage);

    const double titleHeight = lineHeight(FontAdditions::im32pxFont());
    titleLabel = ui::make<ui::Label>(ui::Rect(kTitleLeft, (kHeight - titleHeight) / 2, width - kTitleLeft, titleHeight));
    titleLabel->setFont(FontAdditions::im32pxFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(titleLabel);

    const double subtitleHeight = lineHeight(FontAdditions::im26pxFont());
    // The y given here is provisional: initData sets it again before it shows the label.
    subtitleLabel = ui::make<ui::Label>(
        ui::Rect(kTitleLeft, titleLabel->frame().maxY(), width - kTitleLeft, subtitleHeight));
    subtitleLabel->setFont(FontAdditions::im26pxFont());
    subtitleLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    subtitleLabel->setHidden(true);
    contentView().addSubview(subtitleLabel);
}

void JobMainMgrTableViewCell::initData(const fd::Value& data, int index) {
    titleLabel->setText(textOf(data, "title"));
    titleImage->setImage(ui::Image::named(textOf(data, "imageName")));
    titleImage->setShowCount(false);
    titleImage->setMessageCount(0);
    // A reused cell may still carry the last row's subtitle and raised title, so both are put back
    // before the early returns below.
    subtitleLabel->setHidden(true);

    const double titleHeight = titleLabel->frame().height();
    const double subtitleHeight = subtitleLabel->frame().height();
    auto placeTitle = [this](double y) {
        ui::Rect frame = titleLabel->frame();
        titleLabel->setFrame(ui::Rect(frame.x(), y, frame.width(), frame.height()));
    };
    placeTitle((kHeight - titleHeight) / 2);
    if (index != kFreeInviteRow) return;

    const auto stored = storedUserValue(kFreeInviteKey);
    // Text that does not start with a number reads as 0 and, like an absent value, leaves the
    // title centred alone.
    const long freeCount = stored ? std::strtol(stored->c_str(), nullptr, 10) : 0;
    if (freeCount < 1) return;
    // Equal space above and below the pair: with a title of 20 and a subtitle of 16, top is (65 -
    // 20 - 5 - 16) / 2 = 12, the subtitle starts at 37 and ends at 53, 12 short of the row's end.
    const double top = (kHeight - titleHeight - kGap - subtitleHeight) / 2;
    placeTitle(top);
    ui::Rect frame = subtitleLabel->frame();
    subtitleLabel->setFrame(ui::Rect(frame.x(), top + titleHeight + kGap, frame.width(), subtitleHeight));
    char markup[160];
    std::snprintf(markup, sizeof markup, "您今天还可免费邀请 <font color='%s'>%ld</font> 位求职者", "#FF7700", freeCount);
    subtitleLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(markup));
    subtitleLabel->setHidden(false);
}

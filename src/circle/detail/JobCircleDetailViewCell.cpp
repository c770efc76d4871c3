/*
 * Draws one comment of a post and works out how tall its row must be. The static height method
 * answers for a row before any cell is filled; initDataWithIndex then sets the texts, the avatar
 * and the time, and finally places the views. Height and placement go through the same commentLine
 * and measure helpers, so a change to a font, a margin or the wrapping has to reach both. The
 * bound entry stays in dataDict_ for the avatar tap and for the next binding to compare with.
 */
#include "circle/detail/JobCircleDetailViewCell.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "circle/support/CircleLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/ImageViewLoading.h"

namespace {

// Numbers come back as text. An entry that is no object, a missing key, a null, a bool or a nested
// value gives "".
std::string entryText(const fd::Value& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key)) return "";
    const fd::Value& value = entry.at(key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return ValueReading::description(value);
    return "";
}

// Leaves 57.5 points to the left of the text and 15 to its right, the margins used in
// updateCellConstraints.
double lineWidth() { return CircleLayout::screenWidth() - 72.5; }

ui::Size measure(const std::string& text, double fontSize, double maxHeight, ui::LineBreakMode mode) {
    ui::TextLayoutOptions options;
    options.font = ui::Font::systemFont(fontSize);
    options.maxWidth = lineWidth();
    options.maxHeight = maxHeight;
    options.lineBreakMode = mode;
    return ui::TextLayout(text, options).size();
}

double lineHeight(const std::string& line) {
    return measure(line, 12, ui::Screen::main().size().height, ui::LineBreakMode::CharWrap).height;
}

}  // namespace

JobCircleDetailViewCell::JobCircleDetailViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      titleLabel_(std::make_shared<ui::Label>()),
      subLabel_(std::make_shared<ui::Label>()),
      timeLabel_(std::make_shared<ui::Label>()),
      iconView_(std::make_shared<ui::ImageView>()),
      lineView_(std::make_shared<ui::View>()) {
    titleLabel_->setFont(ui::Font::systemFont(14));
    titleLabel_->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel_->setNumberOfLines(1);
    // Size 12 and CharWrap are also what lineHeight and updateCellConstraints measure with; a
    // mismatch would clip the text or leave a gap.
    subLabel_->setFont(ui::Font::systemFont(12));
    subLabel_->setTextColor(ColorAdditions::imMidLightGrayColor());
    subLabel_->setNumberOfLines(0);
    subLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    timeLabel_->setFont(ui::Font::systemFont(13));
    timeLabel_->setTextColor(ColorAdditions::imLightGrayColor());
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    iconView_->setClipsToBounds(true);
    iconView_->layer().setCornerRadius(16.25);
    iconView_->setUserInteractionEnabled(true);
    iconView_->setImage(ui::Image::named("bossDefault"));
    iconView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toPerCenterAction(); }));
    lineView_->setBackgroundColor(ColorAdditions::imSepLineColor());
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{titleLabel_, subLabel_, lineView_,
                                                                             iconView_, timeLabel_})
        contentView().addSubview(view);
}

bool JobCircleDetailViewCell::isReply(const fd::Value& entry) {
    const std::string id = circleFormat(entry, "replayuid");
    return isUsableCircleText(std::optional<std::string>(id)) && id != "0";
}

std::string JobCircleDetailViewCell::commentLine(const fd::Value& entry) {
    const std::string text = entryText(entry, "subcomment");
    // A reply is not empty even without text, since it starts with "回复": with no usable name and
    // the text "ok" it reads "回复:ok". A plain comment without text gives "".
    if (!isReply(entry)) return text;
    std::string line = "回复";
    const std::string name = entryText(entry, "replayname");
    if (isUsableCircleText(std::optional<std::string>(name))) line += name;
    return line + ":" + text;
}

double JobCircleDetailViewCell::getHeightWithCommentDictWithIndex(const JobCircleModel* post, size_t index) {
    if (!post || !post->comment.is_array() || index >= post->comment.size()) return 0;
    // Measured from two sample characters, so the height does not depend on the writer's name.
    const double nameHeight = measure("文字", 14, 20, ui::LineBreakMode::WordWrap).height;
    return lineHeight(commentLine(post->comment[index])) + nameHeight + 8.5 + 5 + 7.5;
}

void JobCircleDetailViewCell::initDataWithIndex(const JobCircleModel& post, size_t index) {
    if (!post.comment.is_array() || index >= post.comment.size()) return;
    // A copy, taken before dataDict_ is overwritten, to see below whether the entry has changed.
    const fd::Value previous = dataDict_;
    dataDict_ = post.comment[index];
    titleLabel_->setText(entryText(dataDict_, "subname"));

    const std::string line = commentLine(dataDict_);
    const std::string name = entryText(dataDict_, "replayname");
    if (line.empty()) {
        subLabel_->setAttributedText(std::nullopt);
        subLabel_->setText("");
    } else if (isUsableCircleText(std::optional<std::string>(name)) && isReply(dataDict_) &&
               line.find(name) != std::string::npos) {
        // Grey line, "回复" and the name answered darker.
        ui::TextAttributes grey, dark;
        grey.foreground = ColorAdditions::colorWithStringColorAlpha("#999999", 1);
        dark.foreground = ColorAdditions::colorWithStringColorAlpha("#333333", 1);
        ui::AttributedString styled(line, grey);
        // The length comes from an AttributedString so that it counts in the units of the range,
        // not in the bytes of the std::string. The colon and the text stay grey.
        styled.addAttributes(dark, {0, ui::AttributedString("回复" + name).length()});
        subLabel_->setAttributedText(styled);
    } else {
        subLabel_->setAttributedText(ui::AttributedString(line));
    }

    if (!dataDict_.is_object()) {
        // A reused cell may still be loading an earlier row's avatar, which would otherwise
        // replace the placeholder.
        ImageViewLoading::cancel(iconView_);
        iconView_->setImage(ui::Image::named("bossDefault"));
    } else if (previous != dataDict_ || !iconView_->image()) {
        // Binding the same entry again, as a reload can do, keeps the picture and spares a load.
        ImageViewLoading::setImageWithURL(iconView_, entryText(dataDict_, "subimage"), ui::Image::named("bossDefault"));
    }

    std::string time;
    if (dataDict_.is_object() && dataDict_.contains("comtime") && !dataDict_.at("comtime").is_null()) {
        // comtime is in milliseconds and the formatter gets whole seconds: 1500000000999 becomes
        // 1500000000.
        const int64_t ms = ValueReading::longLongValue(dataDict_.at("comtime"));
        time = DateAdditions::detailTimeFormatFriendString(static_cast<double>(ms / 1000));
    }
    timeLabel_->setText(time);
    // Comes last, as it measures the name and the line set above.
    updateCellConstraints();
}

void JobCircleDetailViewCell::toPerCenterAction() {
    if (headerClickBlock && !dataDict_.is_null()) headerClickBlock(dataDict_);
}

void JobCircleDetailViewCell::updateCellConstraints() {
    const double w = CircleLayout::screenWidth();
    iconView_->setFrame({15, 9.75, 32.5, 32.5});
    const double nameHeight = measure(titleLabel_->text(), 14, 20, ui::LineBreakMode::WordWrap).height;
    titleLabel_->setFrame({57.5, 8.5, w - 72.5, nameHeight});
    const std::string line = commentLine(dataDict_);
    const ui::Size size = measure(line, 12, ui::Screen::main().size().height, ui::LineBreakMode::CharWrap);
    // The 4-point gap and the extra point of height add up to the 5 in the row's height, which
    // leaves 7.5 below the text.
    subLabel_->setFrame({57.5, titleLabel_->frame().maxY() + 4, size.width, size.height + 1});
    timeLabel_->setFrame({w - 115, 9.75, 100, 20});
    lineView_->setFrame({0, nameHeight + 8.5 + size.height + 5 + 7.5 - 0.5, w, 0.5});
}

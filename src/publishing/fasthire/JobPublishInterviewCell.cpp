/*
 * Draws one form row from the record kept in the cell data: a title on the left, the value or
 * prompt beside it. Height and layout both fetch the record through `publishModel`, so each layout
 * pass shows its current state. Without a record the row has the plain height, no text and no
 * arrow.
 */
#include "publishing/fasthire/JobPublishInterviewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
constexpr int64_t kDescriptionType = 3;
constexpr int kDescriptionLines = 3;
}  // namespace

JobPublishInterviewCell::JobPublishInterviewCell(const std::string& reuseIdentifier)
    : JobBaseSelectCell(reuseIdentifier) {
    infoLabel = ui::make<ui::Label>();
    infoLabel->setFont(FontAdditions::im28pxFont());
    infoLabel->setTextColor(ui::Color::white(0.8));
    contentView().addSubview(infoLabel);
}

std::shared_ptr<JobPublishCellModel> JobPublishInterviewCell::publishModel() const {
    if (!cellData) return nullptr;
    // The pointer form of `any_cast` gives null on a type mismatch instead of throwing; the stored
    // type must be exactly this shared pointer.
    auto held = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&cellData->userData);
    return held ? *held : nullptr;
}

double JobPublishInterviewCell::cellHeight() const {
    auto model = publishModel();
    return model && model->type == kDescriptionType ? kDescriptionRowHeight : kRowHeight;
}

void JobPublishInterviewCell::layoutSubviews() {
    JobBaseSelectCell::layoutSubviews();
    auto model = publishModel();
    const bool hasValue = model && model->hasInfo();
    infoLabel->setText(hasValue ? *model->info : (model && model->prompt ? *model->prompt : ""));
    infoLabel->setTextColor(hasValue ? ColorAdditions::imDarkGrayColor() : ui::Color::white(0.8));

    const double screenWidth = ui::Screen::main().bounds().width();
    const auto titleFont = titleLabel->font();
    // The title column is measured from a fixed four-character sample, not the row's own title, so
    // that values line up across rows.
    const auto titleSize = StringSizeAdditions::imSizeWithFont("测试高度", titleFont);
    // Centred in 44 points even when the row is taller, which keeps the description's first line
    // level with its title.
    const double titleTop = (kRowHeight - titleSize.height) / 2;
    titleLabel->setFrame(ui::Rect(textLeft, titleTop, titleSize.width, titleSize.height));

    const double infoLeft = textLeft + titleSize.width + 15;
    const double infoWidth = std::max(0.0, screenWidth - 30 - infoLeft);
    double infoHeight = titleSize.height;
    const bool description = model && model->type == kDescriptionType;
    if (description) {
        infoLabel->setNumberOfLines(kDescriptionLines);
        const double textHeight =
            StringSizeAdditions::textHeightWithFontWithFontSizeWidth(infoLabel->text(), infoLabel->font(), infoWidth);
        // With a title height of 20 the limit is 61: text 35 high gets 36, text 100 high is cut to
        // 61.
        infoHeight = std::min(textHeight + 1, titleSize.height * kDescriptionLines + 1);
    } else {
        // Set back explicitly, because a reused cell may have shown a description before.
        infoLabel->setNumberOfLines(1);
    }
    infoLabel->setFrame(ui::Rect(infoLeft, titleTop, infoWidth, infoHeight));
    accessoryType = model && model->type != 0 ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                              : ui::TableViewCellAccessoryType::None;
}

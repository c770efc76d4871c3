/*
 * Builds the table rows of the card's form, each with a title column on the left and a value
 * beside it. Constructors create and tag the subviews once; layoutSubviews then works out their
 * frames from the content view's current bounds, so a cell can change size without being rebuilt.
 * Shared helpers keep fonts, colours and column edges alike across the cells. One cell also
 * listens for a notification that replaces its value text.
 */
#include "customers/card/IMCRMAddPeopleCells.h"

#include "net/phone/IMUtilityPhone.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "widgets/text/IMTextFields.h"

namespace {

constexpr double kTitleWidth = 80;

// The label comes back without a frame; the layoutSubviews of the cell has to place it.
std::shared_ptr<ui::Label> titleIn(ui::TableViewCell& cell, int tag) {
    auto label = ui::make<ui::Label>();
    label->setTag(tag);
    label->setFont(FontAdditions::imNormalFont());
    label->setTextColor(ColorAdditions::imDarkGrayColor());
    cell.contentView().addSubview(label);
    return label;
}

std::shared_ptr<ui::Label> greyValueIn(ui::TableViewCell& cell, int tag) {
    auto label = ui::make<ui::Label>();
    label->setTag(tag);
    label->setFont(FontAdditions::imNormalFont());
    label->setTextColor(ColorAdditions::imGrayFontColor());
    cell.contentView().addSubview(label);
    return label;
}

ui::Rect titleFrame(const ui::TableViewCell& cell) {
    return ui::Rect(15, 0, kTitleWidth, cell.contentView().bounds().height());
}

// rightSpace is what stays free at the right edge. In a row 320 points wide with 55 free, the
// value starts at 95 and is 320 - 15 - 80 - 55 = 170 wide.
ui::Rect valueFrame(const ui::TableViewCell& cell, double rightSpace) {
    const ui::Rect b = cell.contentView().bounds();
    return ui::Rect(15 + kTitleWidth, 0, b.width() - 15 - kTitleWidth - rightSpace, b.height());
}

}  // namespace

IMCRMAddPeopleCell::IMCRMAddPeopleCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = titleIn(*this, kTitleTag);
    textField = ui::make<IMCustomTextField>();
    textField->setTag(kFieldTag);
    textField->setFont(FontAdditions::imNormalFont());
    contentView().addSubview(textField);
    callButton = ui::make<ui::Button>(ui::ButtonType::Custom);
    callButton->setTag(kCallTag);
    callButton->setImage(ui::Image::named("callImage"), ui::StateNormal);
    callButton->setImage(ui::Image::named("callImageHl"), ui::StateHighlighted);
    callButton->setAccessibilityLabel("customer_call");
    // phoneNum is read at the tap and not when the cell is built, so a reused cell calls the
    // number set last.
    callButton->addTarget(this, [this](ui::Control&) { IMUtilityPhone::makeCallPrompt(phoneNum); }, ui::TouchUpInside);
    contentView().addSubview(callButton);
}

void IMCRMAddPeopleCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    titleLabel->setFrame(titleFrame(*this));
    // The 55 points kept free make room for the call button: in a 320-point row the field ends at
    // 265 and the button spans 270 to 310.
    textField->setFrame(valueFrame(*this, 55));
    callButton->setFrame(ui::Rect(b.width() - 50, (b.height() - 40) / 2, 40, 40));
}

IMCRMAddPeopleInnerLbCell::IMCRMAddPeopleInnerLbCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = titleIn(*this, kTitleTag);
    valueLabel = greyValueIn(*this, kValueTag);
}

void IMCRMAddPeopleInnerLbCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    titleLabel->setFrame(titleFrame(*this));
    valueLabel->setFrame(valueFrame(*this, 15));
}

IMCRMAddPeopleSheetCell::IMCRMAddPeopleSheetCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = titleIn(*this, kTitleTag);
    valueLabel = greyValueIn(*this, kValueTag);
    arrowView = ui::make<ui::ImageView>(ui::Image::named("login_arrowicon"));
    arrowView->setTag(kArrowTag);
    contentView().addSubview(arrowView);
    // Held weakly, so the observer does not keep the label alive and a notification that comes
    // after it is gone changes nothing.
    std::weak_ptr<ui::Label> value = valueLabel;
    observer_ = fd::NotificationCenter::defaultCenter().addObserver(kDemandNotification, nullptr,
                                                                    [value](const fd::Notification& n) {
        auto label = value.lock();
        // The cast is unchecked: whoever posts this notification must pass a pointer to a
        // std::string, or null to leave the text as it is.
        if (label && n.object) label->setText(*static_cast<const std::string*>(n.object));
    });
}

// Ends the registration made in the constructor, which would otherwise outlive the cell.
IMCRMAddPeopleSheetCell::~IMCRMAddPeopleSheetCell() { fd::NotificationCenter::defaultCenter().removeObserver(observer_); }

void IMCRMAddPeopleSheetCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    titleLabel->setFrame(titleFrame(*this));
    valueLabel->setFrame(valueFrame(*this, 35));
    // Without an image the arrow's frame falls back to 8 by 13 points. In a row of 320 by 45 that
    // puts it at x 297 and y 16, clear of the value, which ends at 285.
    ui::Size arrow = arrowView->image() ? arrowView->image()->size() : ui::Size{8, 13};
    arrowView->setFrame(ui::Rect(b.width() - 15 - arrow.width, (b.height() - arrow.height) / 2, arrow.width, arrow.height));
}

IMCRMAddPeopleTextViewCell::IMCRMAddPeopleTextViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = titleIn(*this, kTitleTag);
    textView = ui::make<ui::TextView>();
    textView->setTag(kTextTag);
    textView->setFont(FontAdditions::imNormalFont());
    textView->setTextColor(ColorAdditions::imGrayFontColor());
    textView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(textView);
}

void IMCRMAddPeopleTextViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    // Fixed at 45 points instead of the cell's height, so the title stays at the top when the row
    // is taller.
    titleLabel->setFrame(ui::Rect(15, 0, kTitleWidth, 45));
    // Starts 5 points left of the value column and still leaves 15 at the right edge: in a
    // 320-point row it runs from 90 for 215 points, to 305.
    textView->setFrame(ui::Rect(15 + kTitleWidth - 5, 5, b.width() - kTitleWidth - 25, b.height() - 10));
}

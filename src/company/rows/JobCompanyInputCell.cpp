/*
 * Shows a titled text field and writes what is typed back into the option item it displays.
 * setCellData() fills the row from the item; each change notification then trims the text to the
 * limit, stores it in the same shared item and tells the delegate, in that order. The cell is also
 * the field's delegate, which needs shared ownership, so that link is made after construction, by
 * make() or at the latest by setCellData().
 */
#include "company/rows/JobCompanyInputCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
constexpr double kLeft = 15, kGap = 15, kClearRoom = 8, kModernInset = 15;
constexpr const char* kTitleSample = "测试数据";
}  // namespace

// The constructor cannot call shared_from_this(), because no shared pointer owns the cell yet; the
// field's delegate is therefore set here.
std::shared_ptr<JobCompanyInputCell> JobCompanyInputCell::make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<JobCompanyInputCell>(reuseIdentifier);
    cell->observeField();
    return cell;
}

JobCompanyInputCell::JobCompanyInputCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    titleLabel = ui::make<ui::Label>();
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setFont(FontAdditions::imNormalFont());
    foucsView = ui::make<ui::View>(ui::Rect(90, 5, ui::Screen::main().bounds().width() - 100, 33));
    foucsView->setBackgroundColor(ui::Color::clear());
    foucsView->layer().setBorderWidth(0.5);
    foucsView->layer().setBorderColor(ui::Color::red());
    foucsView->setHidden(true);
    inputField = ui::make<ui::TextField>();
    inputField->setFont(FontAdditions::im32pxFont());
    inputField->setTextColor(ColorAdditions::imDarkGrayColor());
    inputField->setReturnKeyType(ui::ReturnKeyType::Done);
    inputField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    addSubview(titleLabel);
    addSubview(foucsView);
    addSubview(inputField);
    // The token goes with the cell, so `this` never outlives the observation.
    changeToken_ = fd::NotificationCenter::defaultCenter().observe(
        ui::TextField::kTextDidChangeNotification, inputField.get(),
        [this](const fd::Notification&) { textFiledEditChanged(); });
}

void JobCompanyInputCell::observeField() {
    // An existing live delegate is left alone, so repeated calls from setCellData() change
    // nothing.
    if (!inputField->delegate.expired()) return;
    // Shares ownership with the cell but points at its TextFieldDelegate base. The field holds it
    // weakly, so cell and field do not keep each other alive.
    inputField->delegate = std::shared_ptr<ui::TextFieldDelegate>(
        std::static_pointer_cast<JobCompanyInputCell>(shared_from_this()), static_cast<ui::TextFieldDelegate*>(this));
}

void JobCompanyInputCell::setCellData(const std::shared_ptr<IMSettingOptionItem>& item) {
    observeField();
    cellData = item;
    if (item) {
        titleLabel->setText(item->optionName.value_or(""));
        if (item->remarks) inputField->setText(*item->remarks);
        if (item->promptFiled) inputField->setPlaceholder(*item->promptFiled);
    }
    setNeedsLayout();
}

// Walks the UTF-8 text one character at a time. For "a", a four-byte character and "b", limit 3
// keeps the first two (1 + 2 units), while limit 2 keeps only "a".
std::string JobCompanyInputCell::cutToUnits(const std::string& text, int64_t limit) {
    int64_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, for example 3 for 0xE4. A stray continuation
        // byte counts as 1, so the loop always moves forward.
        size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the text must not carry the index past it.
        bytes = std::min(bytes, text.size() - i);
        // Four-byte sequences are outside the BMP: a surrogate pair, two units, kept or dropped whole.
        const int64_t width = bytes == 4 ? 2 : 1;
        if (units + width > limit) break;
        units += width;
        i += bytes;
    }
    return text.substr(0, i);
}

void JobCompanyInputCell::textFiledEditChanged() {
    const std::string& text = inputField->text();
    // Marked text is pinyin still being composed; trimming it now would break the input before the
    // characters are chosen.
    const bool composing = ui::Keyboard::shared().inputLanguage() == "zh-Hans" && inputField->hasMarkedText();
    // A limit of 0, the default, or below means no limit.
    if (!composing && limitLen_ > 0 && static_cast<int64_t>(ui::utf16Length(text)) > limitLen_)
        inputField->setText(cutToUnits(text, limitLen_));
    // Read from the field again, so the item gets the trimmed text. This runs before the delegate
    // is told, so a receiver that looks at the item sees the new value.
    if (cellData) cellData->remarks = inputField->text();
    if (auto receiver = keyboardChangeDelegate.lock()) receiver->inputChange(true);
}

void JobCompanyInputCell::showFoucsView(bool show) { foucsView->setHidden(!show); }

void JobCompanyInputCell::textFieldResignFirstResponder() { inputField->resignFirstResponder(); }

bool JobCompanyInputCell::textFieldShouldBeginEditing(ui::TextField&) {
    // The red frame goes away as soon as the user turns to the field.
    showFoucsView(false);
    return true;
}

void JobCompanyInputCell::textFieldDidBeginEditing(ui::TextField&) {
    if (auto receiver = keyboardChangeDelegate.lock()) receiver->inputBeganEditing(*this);
}

bool JobCompanyInputCell::textFieldShouldReturn(ui::TextField&) {
    inputField->resignFirstResponder();
    return true;
}

void JobCompanyInputCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double height = bounds().height();
    // Before the cell has a width, the screen's width stands in for it.
    const double width = bounds().width() > 0 ? bounds().width() : ui::Screen::main().bounds().width();
    // Measuring a fixed sample instead of the real title makes the fields of all rows with the
    // same title font start at the same x.
    const ui::Size sample = StringSizeAdditions::imSizeWithFont(kTitleSample, titleLabel->font());
    titleLabel->setFrame(ui::Rect(kLeft, (height - sample.height) / 2, sample.width, sample.height));
    const double x = kLeft + sample.width + kGap;
    // With a 375-point row and a 64-point sample, x is 94 and the field is 375 - 94 - 8 - 15 - 15
    // = 243 wide. The lower bound keeps a very narrow row from giving a negative width.
    inputField->setFrame(ui::Rect(x, 0, std::max(0.0, width - x - kClearRoom - kGap - kModernInset), height));
}

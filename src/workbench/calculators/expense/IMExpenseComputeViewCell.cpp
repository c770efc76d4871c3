/*
 * Lays out an input row and filters what is typed into its field. The cell acts as the delegate of
 * its own text field, a link made by cell() and not by the constructor. Setting the title requests
 * a layout because the field starts where the title ends. The typed text stays in the field and is
 * read back through contentText.
 */
#include "workbench/calculators/expense/IMExpenseComputeViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Text.h"
#include "ui/Label.h"

namespace {
// The left inset also serves as the margin to the right of the unit.
constexpr double kExpenseLeft = 15, kExpenseUnitWidth = 50;
}

IMExpenseComputeViewCell::IMExpenseComputeViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::imNormalFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(titleLabel);
    contentField = std::make_shared<IMTextField>();
    contentField->setFont(FontAdditions::imNormalFont());
    contentField->setKeyboardType(ui::KeyboardType::DecimalPad);
    contentView().addSubview(contentField);
    unitLabel = ui::make<ui::Label>();
    unitLabel->setFont(FontAdditions::imNormalFont());
    unitLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    unitLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(unitLabel);
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ui::Color::rgba(199.0 / 255, 199.0 / 255, 199.0 / 255));
    contentView().addSubview(lineView);
}

// The delegate pointer shares ownership with the cell, which no shared_ptr holds yet while its
// constructor runs, so the link is made here. A cell built directly has no delegate, and its input
// is not filtered.
std::shared_ptr<IMExpenseComputeViewCell> IMExpenseComputeViewCell::cell() {
    auto cell = ui::make<IMExpenseComputeViewCell>();
    cell->contentField->delegate = std::shared_ptr<ui::TextFieldDelegate>(cell, static_cast<ui::TextFieldDelegate*>(cell.get()));
    return cell;
}

void IMExpenseComputeViewCell::setTitleText(const std::string& text) {
    titleLabel->setText(text);
    setNeedsLayout();
}

void IMExpenseComputeViewCell::setContentHintText(const std::string& text) { contentField->setPlaceholder(text); }

void IMExpenseComputeViewCell::setUnitText(const std::string& text) { unitLabel->setText(text); }

std::string IMExpenseComputeViewCell::contentText() const { return contentField->text(); }

void IMExpenseComputeViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width(), height = contentView().bounds().height();
    titleLabel->sizeToFit();
    const ui::Size title = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(kExpenseLeft, (height - title.height) / 2, title.width, title.height));
    unitLabel->setFrame(ui::Rect(width - kExpenseLeft - kExpenseUnitWidth, 0, kExpenseUnitWidth, height));
    // The field takes the space between title and unit. With a width of 320 and a title of 50 it
    // starts at 70 and is 185 wide, ending at 255, where the unit begins.
    const double after = kExpenseLeft + title.width + 5;
    contentField->setFrame(ui::Rect(after, 0, width - kExpenseLeft - kExpenseUnitWidth - after, height));
    lineView->setFrame(ui::Rect(kExpenseLeft, height - 0.5, width - kExpenseLeft, 0.5));
}

// Called with the text as it was before the edit; returning false leaves the field unchanged.
bool IMExpenseComputeViewCell::shouldChangeCharacters(ui::TextField& field, ui::TextRange,
                                                      const std::string& replacement) {
    // An empty replacement is a deletion. It must pass before the length check, or a full field
    // could not be shortened.
    if (replacement.empty()) return true;
    const std::string& text = field.text();
    // The old length is tested, so with 7 characters one more keystroke is accepted, making 8, and
    // with 8 the next is refused.
    if (fd::utf16Length(text) > kMaxLength) return false;
    // A typed point is refused in an empty field and when there is one already, so "12" can become
    // "12." but "12.5" takes no second point.
    if (replacement == "." && (text.empty() || text.find('.') != std::string::npos)) return false;
    return true;
}

bool IMExpenseComputeViewCell::textFieldShouldReturn(ui::TextField& field) {
    // Giving up first responder ends editing and so puts the keyboard away.
    field.resignFirstResponder();
    return true;
}

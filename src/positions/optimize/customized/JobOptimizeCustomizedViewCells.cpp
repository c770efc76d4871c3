/*
 * Draws the three kinds of row in a sectioned list of positions: header, position and footer. Each
 * cell creates its subviews once in the constructor, takes a shared row object through its setter
 * and places the subviews in layoutSubviews(). The row object is read when it is set, so a later
 * change to it shows only after the setter runs again. Header and footer taps leave through
 * checkAction and allAction; the position cell relies on the table's row selection instead.
 */
#include "positions/optimize/customized/JobOptimizeCustomizedViewCells.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

ui::Color hex(const char* code) { return ColorAdditions::colorWithStringColorAlpha(code, 1); }

std::shared_ptr<ui::Button> makeCheckBox(double size) {
    auto box = ui::Button::withType(ui::ButtonType::Custom);
    box->setFrame(ui::Rect(0, 0, size, size));
    box->setImage(ui::Image::named("job_icon_check.png"));
    box->setImage(ui::Image::named("job_icon_checked.png"), ui::StateSelected);
    return box;
}

std::shared_ptr<ui::Label> titleLabelMade() {
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(hex("#1B1B1B"));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::View> lineMade(ui::Color colour) {
    auto line = ui::make<ui::View>();
    line->setBackgroundColor(colour);
    return line;
}

double screenWidth() { return ui::Screen::main().bounds().width(); }

}  // namespace

// ---- header

JobOptimizeCustomizedViewHead::JobOptimizeCustomizedViewHead(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::whiteColor());
    checkBox = makeCheckBox(kCheckSize);
    checkBox->setFrame(ui::Rect(15, 10, kCheckSize, kCheckSize));
    // The box flips itself before it reports, so checkAction gets the new state: a tap on an
    // unchecked box passes true. The row object's selected flag is left for the receiver to
    // update.
    checkBox->addTarget(this, [this](ui::Control&) {
        checkBox->setSelected(!checkBox->isSelected());
        if (checkAction) checkAction(*this, checkBox->isSelected());
    }, ui::TouchUpInside);
    contentView().addSubview(checkBox);
    titleLabel = titleLabelMade();
    contentView().addSubview(titleLabel);
    remarkLabel = ui::make<ui::Label>();
    remarkLabel->setFont(ui::Font::systemFont(13));
    remarkLabel->setTextColor(hex("#808080"));
    remarkLabel->setNumberOfLines(0);
    remarkLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(remarkLabel);
    bottomLine = lineMade(hex("#E1E2E3"));
    contentView().addSubview(bottomLine);
    separator = lineMade(ColorAdditions::imSepLineColor());
    contentView().addSubview(separator);
}

double JobOptimizeCustomizedViewHead::measureHeightWithRemark(const std::string& remark) {
    const ui::Size size = ui::measureText(remark, ui::Font::systemFont(14), ui::Size{screenWidth() - 51, 2000});
    // layoutSubviews() starts the remark at y 37 (22 + 15), so adding 45 leaves 8 points beneath a
    // text of the measured height. A text measured at 34 gives a row of 79.
    return size.height + 45;
}

// A null row is allowed and clears the cell: unchecked box, empty title and remark. The label
// frames depend on the texts, hence the layout request at the end.
void JobOptimizeCustomizedViewHead::setSectionData(std::shared_ptr<JobOptimizeCustomizedViewCellData> data) {
    sectionData_ = std::move(data);
    checkBox->setSelected(sectionData_ && sectionData_->selected);
    titleLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(sectionData_ ? sectionData_->title : ""));
    remarkLabel->setText(sectionData_ ? sectionData_->remark : std::string());
    setNeedsLayout();
}

void JobOptimizeCustomizedViewHead::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    // Sized first because the centring needs the title's height: the box spans y 10 to 32, so a
    // title 16 high goes to y 10 + (22 - 16) / 2 = 13.
    titleLabel->sizeToFit();
    const ui::Size title = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(kCheckSize + 30, 10 + (kCheckSize - title.height) / 2, title.width, title.height));
    const double remarkWidth = w - 61;
    const ui::Size remark = remarkLabel->sizeThatFits(ui::Size{remarkWidth, 2000});
    remarkLabel->setFrame(ui::Rect(51, kCheckSize + 15, remarkWidth, remark.height));
    // Both lines lie on the last half point of the row; bottomLine starts at the check box's x of
    // 15, separator at the remark's x of 51.
    bottomLine->setFrame(ui::Rect(15, h - 0.5, w - 15, 0.5));
    separator->setFrame(ui::Rect(51, h - 0.5, screenWidth() - 51, 0.5));
}

// ---- footer

JobOptimizeCustomizedViewFoot::JobOptimizeCustomizedViewFoot(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::clear());
    allBtn = ui::Button::withType(ui::ButtonType::Custom);
    allBtn->setBackgroundColor(ui::Color::whiteColor());
    allBtn->setTitleColor(ColorAdditions::imDarkGrayColor());
    allBtn->titleLabel().setFont(FontAdditions::im34pxFont());
    allBtn->addTarget(this, [this](ui::Control&) {
        if (allAction) allAction(*this);
    }, ui::TouchUpInside);
    contentView().addSubview(allBtn);
    line = lineMade(hex("#E1E2E3"));
    contentView().addSubview(line);
}

// The frames do not depend on the title, so unlike the other two setters this one asks for no
// layout. A null row leaves the button with an empty title.
void JobOptimizeCustomizedViewFoot::setRowData(std::shared_ptr<JobOptimizeCustomizedViewCellData> data) {
    rowData_ = std::move(data);
    allBtn->setTitle(rowData_ ? rowData_->title : std::string());
}

void JobOptimizeCustomizedViewFoot::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    allBtn->setFrame(ui::Rect(0, 0, screenWidth(), kHeight));
    line->setFrame(ui::Rect(15, kHeight, screenWidth() - 15, 0.5));
}

// ---- position

JobOptimizeCustomizedViewCell::JobOptimizeCustomizedViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    contentView().setBackgroundColor(ColorAdditions::imLightBkgColor());
    checkBox = makeCheckBox(kCheckSize);
    // The box only shows the state here; the controller's didSelectRowAtIndexPath() does the
    // toggling, for the row as a whole.
    checkBox->setUserInteractionEnabled(false);
    contentView().addSubview(checkBox);
    titleLabel = titleLabelMade();
    contentView().addSubview(titleLabel);
    separator = lineMade(ColorAdditions::imSepLineColor());
    contentView().addSubview(separator);
}

void JobOptimizeCustomizedViewCell::setCellData(std::shared_ptr<JobOptimizeCustomizedViewCellData> data) {
    cellData_ = std::move(data);
    checkBox->setSelected(cellData_ && cellData_->selected);
    titleLabel->setText(cellData_ ? cellData_->title : std::string());
    setNeedsLayout();
}

void JobOptimizeCustomizedViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    // In a row of kHeight 43 the box of 21 sits at y 11, with 11 points above and below.
    checkBox->setFrame(ui::Rect(15, (h - kCheckSize) / 2, kCheckSize, kCheckSize));
    titleLabel->sizeToFit();
    const ui::Size title = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(kCheckSize + 30, (h - title.height) / 2, title.width, title.height));
    // 42.5 is kHeight less the line's 0.5, written as a fixed value and not taken from h, so it
    // has to follow a change of kHeight. The x of 51 matches the title's left edge (21 + 30).
    separator->setFrame(ui::Rect(51, 42.5, w - 51, 0.5));
}

/*
 * Lays out one-line selection rows and creates cell kinds by name. Setters store values and
 * request a layout; the layout pass then reads the entry, the laid-out insets and the row height
 * to place the title and the line. The public inset fields are separate from the laid-out copies,
 * so writing a field directly shows only after makeConstraints copies it. Creation goes through a
 * shared table of factories that can be extended at run time.
 */
#include "widgets/simplelist/JobBaseSelectCell.h"

#include "widgets/simplelist/JobMutableSelectCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Screen.h"

#include <algorithm>

JobBaseSelectCell::JobBaseSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setTintColor(ColorAdditions::imQvGreenColor());
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::imNormalFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(titleLabel);
    contentView().addSubview(lineView);
    makeConstraints();
}

void JobBaseSelectCell::setCellData(std::shared_ptr<JobSimpleListCellModel> data) {
    cellData = std::move(data);
    setNeedsLayout();
}

// Copies all public insets into the values layoutSubviews reads. This is where an offset stored by
// setTextRightSpace takes effect, for instance through setCellHeight.
void JobBaseSelectCell::makeConstraints() {
    laidTextLeft_ = textLeft;
    laidTextRight_ = textRightSpaceValue;
    laidLineLeft_ = lineLeft;
    setNeedsLayout();
}

void JobBaseSelectCell::setCellHeight(double height) {
    cellHeight_ = height;
    makeConstraints();
}

void JobBaseSelectCell::setTextLeft(double inset) {
    textLeft = laidTextLeft_ = inset;
    setNeedsLayout();
}

void JobBaseSelectCell::setTextRight(double inset) {
    // The inset is stored negated, as an offset from the right edge: 20 becomes -20, and
    // textRightSpace() gives 20 back.
    textRightSpaceValue = laidTextRight_ = -inset;
    setNeedsLayout();
}

void JobBaseSelectCell::setLineLeft(double inset) {
    lineLeft = laidLineLeft_ = inset;
    setNeedsLayout();
}

void JobBaseSelectCell::layoutSubviews() {
    titleLabel->setText(cellData ? cellData->title : "");
    ui::TableViewCell::layoutSubviews();
    // The title is as high as one line of its font, centred in the row's own height.
    double h = StringSizeAdditions::imSizeWithFont("测试专用", titleLabel->font()).height;
    double width = contentView().bounds().width();
    // The right offset is negative, so adding it shrinks the title: a width of 320 with insets of
    // 15 leaves 290. The clamp keeps narrow cells from getting a negative width.
    titleLabel->setFrame(ui::Rect(laidTextLeft_, (cellHeight() - h) / 2,
                                  std::max(0.0, width + laidTextRight_ - laidTextLeft_), h));
    // The width comes from the screen, not the content view, so the line can run on past a
    // narrower content area.
    lineView->setFrame(ui::Rect(laidLineLeft_, cellHeight() - 0.5,
                                ui::Screen::main().bounds().width() - laidLineLeft_, 0.5));
}

void JobSingleSelectCell::layoutSubviews() {
    JobBaseSelectCell::layoutSubviews();
    // Set on each layout in both directions, so a reused cell loses the mark of its former entry.
    accessoryType = cellData && cellData->isSelected ? ui::TableViewCellAccessoryType::Checkmark
                                                     : ui::TableViewCellAccessoryType::None;
}

std::map<std::string, JobBaseSelectCell::Factory>& JobBaseSelectCell::registry() {
    // Built on first use, so registering from another file's static initializer still finds the
    // table ready.
    static std::map<std::string, Factory> kinds = {
        {"JobBaseSelectCell", [](const std::string& id) { return std::make_shared<JobBaseSelectCell>(id); }},
        {"JobSingleSelectCell", [](const std::string& id) { return std::make_shared<JobSingleSelectCell>(id); }},
        {"JobMutableSelectCell", [](const std::string& id) { return std::make_shared<JobMutableSelectCell>(id); }},
    };
    return kinds;
}

std::shared_ptr<JobBaseSelectCell> JobBaseSelectCell::cellClassNamed(const std::string& name,
                                                                     const std::string& reuseIdentifier) {
    // Uses find because operator[] would insert an empty factory for an unknown name.
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second(reuseIdentifier);
}

void JobBaseSelectCell::registerCellClass(const std::string& name, Factory factory) {
    // Registering a known name replaces its factory, the built-in kinds included; cells already
    // made are unaffected.
    registry()[name] = std::move(factory);
}

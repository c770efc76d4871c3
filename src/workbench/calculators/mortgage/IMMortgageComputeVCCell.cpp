/*
 * Draws one input row and lets the user type into it if it is an amount row. setDataModel creates
 * the subviews that the row's type calls for, and layoutSubviews later gives them frames, using
 * which pointers are set to tell the two forms apart. Typed text stays in the text field; nothing
 * here writes it back into the model, so the owner of the rows has to collect it.
 */
#include "workbench/calculators/mortgage/IMMortgageComputeVCCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "workbench/calculators/mortgage/IMMortgageComputeModel.h"

namespace {
constexpr double kMortgageLeft = 10, kArrowSide = 14, kMortgageUnitWidth = 40;
}

IMMortgageComputeVCCell::IMMortgageComputeVCCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "") {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

void IMMortgageComputeVCCell::setDataModel(std::shared_ptr<IMMortgageComputeModel> model) {
    dataModel = std::move(model);
    // With a null model no subviews are made, and layoutSubviews then stops at its titleLab check.
    if (!dataModel) return;
    // Subviews are added and none removed, so call this once per cell, as the table's data source
    // does with its fresh cells.
    titleLab = ui::make<ui::Label>();
    titleLab->setFont(FontAdditions::imNormalFont());
    titleLab->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLab->setText(dataModel->title);
    titleLab->sizeToFit();
    contentView().addSubview(titleLab);

    if (dataModel->type == IMMortgageComputeModel::kAmountRow) {
        textField = std::make_shared<IMTextField>();
        textField->setPlaceholder(fd::Bundle::main().localizedString("house_inputmoney"));
        textField->setFont(FontAdditions::imNormalFont());
        textField->setKeyboardType(ui::KeyboardType::DecimalPad);
        textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        textField->setText(dataModel->detail);
        // shared_from_this needs a shared_ptr that already owns the cell, so the delegate is set
        // here and not in the constructor.
        auto self = std::static_pointer_cast<IMMortgageComputeVCCell>(shared_from_this());
        textField->delegate = std::shared_ptr<ui::TextFieldDelegate>(self, static_cast<ui::TextFieldDelegate*>(this));
        contentView().addSubview(textField);
        unitLab = ui::make<ui::Label>();
        unitLab->setFont(FontAdditions::imNormalFont());
        unitLab->setTextColor(ColorAdditions::imDarkGrayColor());
        unitLab->setTextAlignment(ui::TextAlignment::Right);
        unitLab->setText("万元");
        contentView().addSubview(unitLab);
    } else {
        detailLab = ui::make<ui::Label>();
        detailLab->setFont(FontAdditions::imNormalFont());
        detailLab->setTextColor(ColorAdditions::imDarkGrayColor());
        detailLab->setText(dataModel->detail);
        contentView().addSubview(detailLab);
        arrowView = ui::make<ui::ImageView>(ui::Image::named("rightArrow"));
        contentView().addSubview(arrowView);
    }
    setNeedsLayout();
}

void IMMortgageComputeVCCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!titleLab) return;
    const double width = bounds().width(), height = bounds().height();
    const ui::Size title = titleLab->frame().size;
    titleLab->setFrame(ui::Rect(kMortgageLeft, (height - title.height) / 2, title.width, title.height));
    // Whatever follows the title starts at its right end. With width 375 and a title 80 wide that
    // is 90: the text field gets 230 points and ends at 320, 5 before the unit.
    const double after = kMortgageLeft + title.width;
    if (textField) {
        unitLab->setFrame(ui::Rect(width - kMortgageLeft - kMortgageUnitWidth, 0, kMortgageUnitWidth, height));
        textField->setFrame(ui::Rect(after, 0, width - kMortgageLeft - kMortgageUnitWidth - after - 5, height));
    }
    // detailLab and arrowView are created together, so one check covers both. In the same example
    // the arrow starts at 351 and the detail text ends at 346.
    if (detailLab) {
        arrowView->setFrame(ui::Rect(width - kMortgageLeft - kArrowSide, (height - kArrowSide) / 2, kArrowSide, kArrowSide));
        detailLab->setFrame(ui::Rect(after, 0, width - kMortgageLeft - kArrowSide - after - 5, height));
    }
}

bool IMMortgageComputeVCCell::shouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string&) {
    // Judges an edit by where it starts: after eight characters a ninth would start at 8 and is
    // refused, while deleting the eighth starts at 7 and is accepted.
    return range.location < kMaxAmountLength;
}

bool IMMortgageComputeVCCell::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

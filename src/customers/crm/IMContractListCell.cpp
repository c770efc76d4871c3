/*
 * Builds the three labels shared by contact and card rows, and runs the contact row, which has a
 * plain and a marked form. reSetSubViewsWithDic picks the form and stores it as the button's
 * selected state, which layoutSubviews and clickRightBtn then read to place the button and choose
 * the action. rowIndex, name and phoneNum must be set beforehand.
 */
#include "customers/crm/IMContractListCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Image.h"

#include <charconv>

void IMCRMRowLabels::build(ui::TableViewCell& cell, std::shared_ptr<ui::Label>& name,
                           std::shared_ptr<ui::Label>& demand, std::shared_ptr<ui::Label>& detail) {
    name = ui::make<ui::Label>(ui::Rect(10, 0, 160, 40));
    name->setFont(FontAdditions::imNormalFont());
    name->setBackgroundColor(ui::Color::clear());
    cell.contentView().addSubview(name);

    const ui::Color green = ColorAdditions::colorWithStringColorAlpha("#2ecc71", 1);
    // Starts with no width; setDemand sizes the border to the text.
    demand = ui::make<ui::Label>(ui::Rect(10, 34, 0, 17));
    demand->setFont(FontAdditions::im22pxFont());
    demand->setTextAlignment(ui::TextAlignment::Center);
    demand->setTextColor(green);
    demand->setBackgroundColor(ui::Color::clear());
    demand->layer().setBorderWidth(0.5);
    demand->layer().setBorderColor(green);
    demand->layer().setCornerRadius(2);
    cell.contentView().addSubview(demand);

    detail = ui::make<ui::Label>(ui::Rect(10, 42, 260, 40));
    detail->setFont(FontAdditions::imSmallLevelOneFont());
    detail->setTextColor(ui::Color::lightGray());
    detail->setBackgroundColor(ui::Color::clear());
    cell.contentView().addSubview(detail);
}

void IMCRMRowLabels::setDemand(ui::Label& tag, const std::string& text) {
    tag.setText(text);
    ui::Rect frame = tag.frame();
    // The extra 10 leaves 5 on either side of the centred text, so text 24 wide gives a tag of 34.
    frame.size.width = StringSizeAdditions::imSizeWithFont(text, tag.font()).width + 10;
    tag.setFrame(frame);
}

IMContractListCell::IMContractListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    IMCRMRowLabels::build(*this, nameLabel, demandLabel, detailLabel);
    rightBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    rightBtn->setImage(ui::Image::named("addCoutomerYellow_44"), ui::StateNormal);
    rightBtn->setImage(ui::Image::named("customerInfo"), ui::StateSelected);
    rightBtn->setAccessibilityLabel("contract_row_button");
    rightBtn->addTarget(this, [this](ui::Control&) { clickRightBtn(); }, ui::TouchUpInside);
    contentView().addSubview(rightBtn);
    demandLabel->setHidden(true);
    detailLabel->setHidden(true);
}

void IMContractListCell::reSetSubViewsWithDic(const std::map<size_t, IMCRMCardInfo>& infos,
                                             const std::vector<std::string>& names) {
    size_t row = 0;
    // An empty or non-numeric rowIndex fails to parse, which leaves the row unmarked and showing
    // name.
    const auto parsed = std::from_chars(rowIndex.data(), rowIndex.data() + rowIndex.size(), row);
    const bool known = parsed.ec == std::errc();
    auto info = known ? infos.find(row) : infos.end();
    if (info != infos.end()) {
        IMCRMRowLabels::setDemand(*demandLabel, info->second.demand);
        nameLabel->setText(info->second.name);
        detailLabel->setText(std::string(kMarkedSource) + " " + info->second.time);
        demandLabel->setHidden(false);
        detailLabel->setHidden(false);
        rightBtn->setSelected(true);
    } else {
        // Search results pass an empty list of names, so the bound fails and the cell's own name
        // is used.
        nameLabel->setText(known && row < names.size() ? names[row] : name);
        demandLabel->setHidden(true);
        detailLabel->setHidden(true);
        rightBtn->setSelected(false);
    }
    // The button's height in the row depends on the selected state just set, so layout has to run
    // again.
    setNeedsLayout();
}

void IMContractListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width();
    // At a width of 320 the button starts at 270, and sits 14 points lower in the taller marked
    // row.
    rightBtn->setFrame(ui::Rect(width - 50, rightBtn->isSelected() ? 16 : 2, 50, 45));
}

void IMContractListCell::clickRightBtn() {
    auto target = delegate.lock();
    if (!target) return;
    // name is still the contact's name here, although a marked row displays the card's.
    if (rightBtn->isSelected())
        target->checkPeopleInfoWithNamePhone(name, phoneNum);
    else
        target->addPeopleFromCellWithNamePhone(name, phoneNum);
}

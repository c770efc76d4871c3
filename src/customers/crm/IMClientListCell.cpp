/*
 * Shows a stored card in a row and passes taps on its two buttons to a weakly held delegate. The
 * handlers send rowIndex rather than the card, so whoever fills the cell must set rowIndex on each
 * reuse, and the receiver finds the card from the row.
 */
#include "customers/crm/IMClientListCell.h"

#include "customers/contacts/IMCRMListData.h"
#include "customers/crm/IMContractListCell.h"
#include "ui/Image.h"

IMClientListCell::IMClientListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    IMCRMRowLabels::build(*this, nameLabel, demandLabel, detailLabel);

    msgBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    msgBtn->setImage(ui::Image::named("sendMsgImage"), ui::StateNormal);
    msgBtn->setImage(ui::Image::named("sendMsgImageHl"), ui::StateHighlighted);
    msgBtn->setAccessibilityLabel("client_row_message");
    // The handler reads delegate and rowIndex at the moment of the tap, so it can be attached once
    // and still fit a reused cell.
    msgBtn->addTarget(this, [this](ui::Control&) {
        if (auto target = delegate.lock()) target->sendMsg(rowIndex);
    }, ui::TouchUpInside);
    contentView().addSubview(msgBtn);

    callBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    callBtn->setImage(ui::Image::named("callImage"), ui::StateNormal);
    callBtn->setImage(ui::Image::named("callImageHl"), ui::StateHighlighted);
    callBtn->setAccessibilityLabel("client_row_call");
    callBtn->addTarget(this, [this](ui::Control&) {
        if (auto target = delegate.lock()) target->callRequire(rowIndex);
    }, ui::TouchUpInside);
    contentView().addSubview(callBtn);
}

std::string IMClientListCell::handleModelTimeStamp(const OptString& timestamp) {
    return IMCRMListData::timeText(timestamp);
}

void IMClientListCell::setUpSubViewsWithModel(const IMDataBaseCustomerModelObject& card) {
    // Absent fields become empty text, which also clears what the previous card left in a reused
    // cell.
    nameLabel->setText(card.name.value_or(""));
    IMCRMRowLabels::setDemand(*demandLabel, card.demand.value_or(""));
    detailLabel->setText(card.source.value_or("") + " " + handleModelTimeStamp(card.timestamp));
}

void IMClientListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // At a width of 320, x is 225: the message button spans 225 to 260, the call button 270 to
    // 305, leaving 15 at the edge.
    const double x = contentView().bounds().width() - 95;
    msgBtn->setFrame(ui::Rect(x, 20, 35, 35));
    callBtn->setFrame(ui::Rect(x + 35 + 10, 20, 35, 35));
}

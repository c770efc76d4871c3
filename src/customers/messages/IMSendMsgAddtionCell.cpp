/*
 * Builds a row cell with one fixed-size, clear-backed label, which the owner of the cell fills
 * with text afterwards.
 */
#include "customers/messages/IMSendMsgAddtionCell.h"

#include "ui/Label.h"

IMSendMsgAddtionCell::IMSendMsgAddtionCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    textLabel = ui::make<ui::Label>(ui::Rect(10, 5, 160, 40));
    textLabel->setTag(kTextTag);
    textLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(textLabel);
}

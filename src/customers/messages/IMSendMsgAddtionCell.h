/*
 * Declares a table row whose label is created with the cell, so callers can set its text at once.
 */
#pragma once

#include "ui/TableViewCell.h"

#include <memory>

// A row of one text.
class IMSendMsgAddtionCell : public ui::TableViewCell {
public:
    static constexpr int kTextTag = 347;
    IMSendMsgAddtionCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMSendMsgAddtionCell"; }

    std::shared_ptr<ui::Label> textLabel;
};

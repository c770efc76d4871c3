/*
 * Declares the editable counterpart of IMAddFollowRecordCell, with the field exposed so the screen
 * can fill it and attach itself as delegate.
 */
#pragma once

#include "base/screen/IMTextField.h"
#include "ui/TableViewCell.h"

#include <memory>

// The follow-up screen's content row: title and a text field.
class IMAddFollowRecordCellHasTf : public ui::TableViewCell {
public:
    // Same title tag as in IMAddFollowRecordCell; the field's 649 differs from that cell's value
    // tag, 648.
    static constexpr int kTitleTag = 647;
    static constexpr int kFieldTag = 649;
    static constexpr const char* kPlaceholder = "请输入跟进内容";
    IMAddFollowRecordCellHasTf(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMAddFollowRecordCellHasTf"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<IMTextField> textField;
};

#pragma once

#include "foundation/NotificationCenter.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class IMCustomTextField;
namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui

// The card's form rows. None highlights when selected.

// Name and telephone: a title, a field and, for the telephone, a call button.
class IMCRMAddPeopleCell : public ui::TableViewCell {
public:
    static constexpr int kTitleTag = 447, kFieldTag = 448, kCallTag = 454;
    IMCRMAddPeopleCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMCRMAddPeopleCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<IMCustomTextField> textField;
    std::shared_ptr<ui::Button> callButton;
    std::string phoneNum;
};

// Source: a title and a grey value.
class IMCRMAddPeopleInnerLbCell : public ui::TableViewCell {
public:
    static constexpr int kTitleTag = 450, kValueTag = 449;
    IMCRMAddPeopleInnerLbCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMCRMAddPeopleInnerLbCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> valueLabel;
};

// Demand: a title, a grey value and an arrow; the value follows "DEMAND_SHEET_ITEM_TITLE"
// (its object a std::string) while the cell lives.
class IMCRMAddPeopleSheetCell : public ui::TableViewCell {
public:
    static constexpr int kTitleTag = 451, kValueTag = 452, kArrowTag = 453;
    static constexpr const char* kDemandNotification = "DEMAND_SHEET_ITEM_TITLE";
    IMCRMAddPeopleSheetCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    ~IMCRMAddPeopleSheetCell() override;
    std::string typeName() const override { return "IMCRMAddPeopleSheetCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> valueLabel;
    std::shared_ptr<ui::ImageView> arrowView;

private:
    fd::ObserverId observer_ = 0;
};

// Memo: a title and a grey text view.
class IMCRMAddPeopleTextViewCell : public ui::TableViewCell {
public:
    static constexpr int kTitleTag = 447, kTextTag = 448;
    IMCRMAddPeopleTextViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMCRMAddPeopleTextViewCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TextView> textView;
};

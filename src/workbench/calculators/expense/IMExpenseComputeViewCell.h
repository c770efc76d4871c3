#pragma once

#include "base/screen/IMTextField.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <memory>
#include <string>

// An input row of the tax and fee calculator: title, a decimal field, the unit; up to eight
// characters, one point, never a point first.
class IMExpenseComputeViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    static constexpr const char* kIdentifier = "cell";
    static constexpr size_t kMaxLength = 7;
    IMExpenseComputeViewCell();
    // A new cell whose field answers to it.
    static std::shared_ptr<IMExpenseComputeViewCell> cell();
    std::string typeName() const override { return "IMExpenseComputeViewCell"; }

    void setTitleText(const std::string& text);
    void setContentHintText(const std::string& text);
    void setUnitText(const std::string& text);
    std::string contentText() const;
    std::string cellTag;

    void layoutSubviews() override;
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<IMTextField> contentField;
    std::shared_ptr<ui::Label> unitLabel;
    std::shared_ptr<ui::View> lineView;
};

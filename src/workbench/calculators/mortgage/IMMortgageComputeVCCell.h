#pragma once

#include "base/screen/IMTextField.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <memory>

class IMMortgageComputeModel;

// One input row: its title, then a text field and "万元" (amount rows) or the chosen item
// and an arrow (choice rows).
class IMMortgageComputeVCCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    static constexpr size_t kMaxAmountLength = 8;
    IMMortgageComputeVCCell();
    std::string typeName() const override { return "IMMortgageComputeVCCell"; }

    void setDataModel(std::shared_ptr<IMMortgageComputeModel> model);
    void layoutSubviews() override;

    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<IMMortgageComputeModel> dataModel;
    std::shared_ptr<ui::Label> titleLab;
    // Amount rows only.
    std::shared_ptr<IMTextField> textField;
    std::shared_ptr<ui::Label> unitLab;
    // Choice rows only.
    std::shared_ptr<ui::Label> detailLab;
    std::shared_ptr<ui::ImageView> arrowView;
};

#pragma once

#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}  // namespace ui

// The people list's row delegate: the tick box was tapped.
class BtnClickPro {
public:
    virtual ~BtnClickPro() = default;
    virtual void buttonClickRowIndex(ui::Button& box, int64_t row) {}
};

// One person of the people list: a tick box and the name.
class IMPeopleListCell : public ui::TableViewCell {
public:
    IMPeopleListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMPeopleListCell"; }
    void layoutSubviews() override;

    bool inSelect = false;
    std::weak_ptr<BtnClickPro> delegate;
    int64_t rowIndex = 0;
    std::shared_ptr<ui::Button> selectBtn;
    std::shared_ptr<ui::Label> nameLabel;

private:
    void btnClick();
};

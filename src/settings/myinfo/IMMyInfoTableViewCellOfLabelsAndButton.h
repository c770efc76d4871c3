#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>

class IMMyInfoTableViewCellOfLabelsAndButtonDelegate {
public:
    virtual ~IMMyInfoTableViewCellOfLabelsAndButtonDelegate() = default;
    virtual void imMyInfoTableViewCellOfLabelsAndButtonClickOn() {}
};

// The avatar row: the title, a hint below it and the picture as a rounded button at the right.
class IMMyInfoTableViewCellOfLabelsAndButton : public ui::TableViewCell {
public:
    IMMyInfoTableViewCellOfLabelsAndButton(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMMyInfoTableViewCellOfLabelsAndButton"; }

    void buttonClickOn();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> labelOfCell, detailLabelOfCell;
    std::shared_ptr<ui::Button> buttonOfCell;
    double heightOfCell = 0;
    std::weak_ptr<IMMyInfoTableViewCellOfLabelsAndButtonDelegate> myInfoTableViewCellOfLabelsAndButtonDelegate;
};

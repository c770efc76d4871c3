#pragma once

#include "widgets/simplelist/JobBaseSelectCell.h"

namespace ui {
class Button;
}

// The check-box row of the multiple-choice lists (trades, welfare): a check box at the left
// that follows the entry's isSelected, the title after it. Known to the lists as
// "JobMutableSelectCell".
class JobMutableSelectCell : public JobBaseSelectCell {
public:
    explicit JobMutableSelectCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobMutableSelectCell"; }

    std::shared_ptr<ui::Button> checkButton;

    void layoutSubviews() override;
};

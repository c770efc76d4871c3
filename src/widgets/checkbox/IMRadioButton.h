#pragma once

#include "widgets/checkbox/IMCheckBox.h"

#include <memory>
#include <vector>

class IMRadioButtonGroup;

// A check box that can belong to a group in which at most one button is selected.
class IMRadioButton : public IMCheckBox {
public:
    using IMCheckBox::IMCheckBox;
    std::string typeName() const override { return "IMRadioButton"; }

    // Held weakly (the group holds its members): the owner keeps the group.
    std::shared_ptr<IMRadioButtonGroup> group() const { return group_.lock(); }
    // Leaves the old group and joins the new one (nullptr: none).
    void setGroup(const std::shared_ptr<IMRadioButtonGroup>& group);
    // Selecting a grouped button deselects the others, after its own change is reported.
    void setSelected(bool selected) override;
    // In a group without `uncheck` a tap only selects; otherwise it toggles.
    void touchHandler() override;

private:
    std::weak_ptr<IMRadioButtonGroup> group_;
};

// Holds its members; each member refers back to its group.
class IMRadioButtonGroup {
public:
    std::vector<std::shared_ptr<IMRadioButton>> items;
    // Tapping the selected member deselects it.
    bool uncheck = false;

    void addItem(const std::shared_ptr<IMRadioButton>& button);
    void removeItem(const IMRadioButton* button);
    // Deselects every other member, in order.
    void selecteItem(const IMRadioButton* button);
    // The first selected member, or nullptr.
    IMRadioButton* selectedRadioButton() const;
};

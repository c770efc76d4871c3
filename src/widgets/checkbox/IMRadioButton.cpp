/*
 * Adds exclusive selection to check boxes through a shared group. A button that becomes selected
 * tells its group, which calls setSelected(false) on the others; those calls stop before reaching
 * the group again, so there is no endless recursion. The group owns its buttons and they point
 * back weakly, which avoids an ownership cycle.
 */
#include "widgets/checkbox/IMRadioButton.h"

#include <algorithm>

void IMRadioButton::setGroup(const std::shared_ptr<IMRadioButtonGroup>& group) {
    auto old = group_.lock();
    // Setting the same group again must not add the button to the list twice.
    if (group == old) return;
    if (old) old->removeItem(this);
    group_ = group;
    if (group) group->addItem(std::static_pointer_cast<IMRadioButton>(sharedSelf()));
}

void IMRadioButton::setSelected(bool selected) {
    IMCheckBox::setSelected(selected);
    // Read afresh, since a delegate told by the base call may have changed the state back.
    if (!this->selected()) return;
    if (auto g = group_.lock()) g->selecteItem(this);
}

void IMRadioButton::touchHandler() {
    auto g = group_.lock();
    // Without `uncheck`, tapping the selected button changes nothing, yet the touch is still
    // reported below.
    if (!g || g->uncheck) setSelected(!selected());
    else if (!selected()) setSelected(true);
    if (auto d = delegate.lock()) d->checkBoxOnTouch(*this);
}

void IMRadioButtonGroup::addItem(const std::shared_ptr<IMRadioButton>& button) { items.push_back(button); }

void IMRadioButtonGroup::removeItem(const IMRadioButton* button) {
    items.erase(std::remove_if(items.begin(), items.end(), [button](const auto& b) { return b.get() == button; }),
                items.end());
}

void IMRadioButtonGroup::selecteItem(const IMRadioButton* button) {
    auto members = items;  // a delegate may change the group while being told
    for (auto& b : members)
        if (b.get() != button) b->setSelected(false);
}

IMRadioButton* IMRadioButtonGroup::selectedRadioButton() const {
    for (const auto& b : items)
        if (b->selected()) return b.get();
    return nullptr;
}

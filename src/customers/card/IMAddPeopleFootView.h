#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
}  // namespace ui
class IMCustomButton;

// What the card's footer asks of its screen; both optional.
class footViewDelegate {
public:
    virtual ~footViewDelegate() = default;
    virtual void addFollowRecord(ui::Button&) {}
    virtual void clickSave(ui::Button&) {}
};

// The card's table footer: the follow-up heading with its add button, the follow-up rows on
// a time line, and the save button.
class IMAddPeopleFootView : public ui::View {
public:
    explicit IMAddPeopleFootView(const ui::Rect& frame);
    std::string typeName() const override { return "IMAddPeopleFootView"; }
    // 200 points on screens lower than 568 points, else 270.
    static double initialHeight();

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
    // The save button's top 65 points above the bottom.
    void placeSaveButton();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> addFollowBtn;
    std::shared_ptr<IMCustomButton> saveBtn;
    std::weak_ptr<footViewDelegate> delegate;
};

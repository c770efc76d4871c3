/*
 * Declares the button from which the option sheet is built, and the interface through which it
 * reports a tap. The button passes itself along, so one delegate can serve several buttons and
 * tell them apart by address. Which corners are round is a bit set, so stacked buttons can look
 * like one block.
 */
#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <any>
#include <memory>

class IMImageChooseOptionButton;

class IMImageChooseOptionButtonDelegate {
public:
    virtual ~IMImageChooseOptionButtonDelegate() = default;
    virtual void imImageChooseOptionButtonOnTap(IMImageChooseOptionButton&) = 0;
};

// Corner set of a rounded rectangle.
enum RectCorner : unsigned { CornerTopLeft = 1, CornerTopRight = 2, CornerBottomLeft = 4, CornerBottomRight = 8,
                             CornerAll = 15 };

// A light rounded rectangle with an orange label centred in it, which reports taps.
class IMImageChooseOptionButton : public ui::View {
public:
    explicit IMImageChooseOptionButton(const ui::Rect& frame = {});
    std::string typeName() const override { return "IMImageChooseOptionButton"; }
    std::string displayedText() const override { return title(); }

    unsigned roundingCorners = CornerAll;
    void setRoundingCorners(unsigned corners) { roundingCorners = corners; }
    std::string title() const { return optionLabel->text(); }
    void setTitle(const std::string& title);
    std::shared_ptr<ui::Label> optionLabel;
    // Weak, because the sheet that acts as delegate also owns its buttons.
    std::weak_ptr<IMImageChooseOptionButtonDelegate> delegate;
    std::any actionTarget;

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
};

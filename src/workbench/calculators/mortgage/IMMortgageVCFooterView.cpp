/*
 * Lays out a footer of fixed height for a given width: a separator, the compute button and a
 * right-aligned note. All frames are set once in the constructor; the button's action and the
 * note's text are left to the owner.
 */
#include "workbench/calculators/mortgage/IMMortgageVCFooterView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Button.h"
#include "ui/Label.h"

IMMortgageVCFooterView::IMMortgageVCFooterView(double width) : ui::View(ui::Rect(0, 0, width, kHeight)) {
    setBackgroundColor(ui::Color::whiteColor());
    auto line = ui::make<ui::View>(ui::Rect(15, 0, width - 15, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(line);

    computeBtn = ButtonAdditions::imButtonWithYellowColor();
    // The button covers y 15 to 59 and the note 65 to 90, within kHeight.
    computeBtn->setFrame(ui::Rect(15, 15, width - 30, 44));
    computeBtn->setTitle("计算");
    addSubview(computeBtn);

    alertLab = ui::make<ui::Label>(ui::Rect(15, 65, width - 30, 25));
    alertLab->setFont(FontAdditions::imSmallFont());
    alertLab->setTextColor(ColorAdditions::imGrayColor());
    alertLab->setTextAlignment(ui::TextAlignment::Right);
    addSubview(alertLab);
}

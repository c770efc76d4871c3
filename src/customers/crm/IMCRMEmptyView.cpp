/*
 * Lays out two centred labels that stand in for the contact list: a title 100 points down and a
 * grey hint at 130. Their width is taken once from the frame passed in, so that frame needs its
 * final width already.
 */
#include "customers/crm/IMCRMEmptyView.h"

#include "base/screen/FontAdditions.h"

IMCRMEmptyView::IMCRMEmptyView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    aboveLb = ui::make<ui::Label>(ui::Rect(0, 100, frame.width(), 25));
    aboveLb->setText(kTitle);
    aboveLb->setFont(FontAdditions::imBigFont());
    aboveLb->setTextColor(ui::Color::black());
    aboveLb->setTextAlignment(ui::TextAlignment::Center);
    addSubview(aboveLb);

    detailLb = ui::make<ui::Label>(ui::Rect(0, 130, frame.width(), 20));
    detailLb->setText(kDetail);
    detailLb->setFont(FontAdditions::imSmallLevelOneFont());
    detailLb->setTextColor(ui::Color::white(130.0 / 255));
    detailLb->setTextAlignment(ui::TextAlignment::Center);
    addSubview(detailLb);
}

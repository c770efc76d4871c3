/*
 * Covers the list with a tappable view that holds a centred text label, hidden at first. Its owner
 * switches colour and label as the search changes, and a tap travels through viewCtr to the
 * customer screen.
 */
#include "customers/crm/IMSearchBlackView.h"

#include "customers/crm/IMCRMViewController.h"
#include "ui/GestureRecognizer.h"

IMSearchBlackView::IMSearchBlackView(const ui::Rect& frame) : ui::View(frame) {
    emptyLable = ui::make<ui::Label>(ui::Rect(0, 10, frame.width(), 40));
    emptyLable->setText(kNotFoundText);
    emptyLable->setTextAlignment(ui::TextAlignment::Center);
    emptyLable->setTextColor(ui::Color::rgba(97.0 / 255, 98.0 / 255, 89.0 / 255));
    emptyLable->setBackgroundColor(ui::Color::clear());
    emptyLable->setHidden(true);
    addSubview(emptyLable);
    setBlackViewColor(ui::Color::black());
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { grayViewClick(); }));
}

void IMSearchBlackView::setBlackViewColor(const ui::Color& color) {
    setBackgroundColor(color);
    // Tests the colour just given, so black dims and a result colour stays opaque.
    setAlpha(color == ui::Color::black() ? 0.3 : 1.0);
}

void IMSearchBlackView::setEmptyLableHidden(bool hidden) { emptyLable->setHidden(hidden); }

void IMSearchBlackView::grayViewClick() {
    // The link is weak: once the screen is gone, a tap does nothing.
    if (auto screen = viewCtr.lock()) screen->cancelSearchViewFromCancelBtn(false);
}

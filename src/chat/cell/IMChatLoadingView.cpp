/*
 * Builds a dimming overlay whose parts get their places only in upDateFrame, which also starts the
 * spinner, so a caller that wants it still stops it afterwards.
 */
#include "chat/cell/IMChatLoadingView.h"

IMChatLoadingView::IMChatLoadingView() {
    indicatorView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    addSubview(indicatorView);
    labProgress = ui::make<ui::Label>();
    labProgress->setTextColor(ui::Color::whiteColor());
    labProgress->setTextAlignment(ui::TextAlignment::Center);
    labProgress->setBackgroundColor(ui::Color::clear());
    addSubview(labProgress);
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
}

void IMChatLoadingView::upDateFrame(const ui::Rect& frame) {
    setFrame(frame);
    indicatorView->startAnimating();
    double w = frame.size.width, h = frame.size.height;
    // For 100 by 80 the spinner sits at (40, 20) and the label begins right below it, at y 40.
    indicatorView->setFrame(ui::Rect(w / 2 - 10, h / 2 - 20, 20, 20));
    labProgress->setFrame(ui::Rect(0, h / 2, w, 20));
}

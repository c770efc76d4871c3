/*
 * Covers the window with a dimmed layer and a centred alert that shows publishing progress and a
 * remark. Progress and text are passed on to the alert, whose cancel comes back here, goes to the
 * delegate and then removes the layer.
 */
#include "company/photos/IMPublishProgressView.h"

#include "ui/Application.h"
#include "ui/Window.h"

std::shared_ptr<IMPublishProgressView> IMPublishProgressView::make(const ui::Rect& frame) {
    auto view = ui::make<IMPublishProgressView>(frame);
    // The alert needs a shared pointer to this view, which does not exist until construction has
    // finished, so views should be created through make.
    view->alertView->delegate = view;
    return view;
}

IMPublishProgressView::IMPublishProgressView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::rgba(0.2, 0.2, 0.2, 0.6));
    alertView = IMPublishAlertView::initWithFrame({0, 0, 280, 110});
    addSubview(alertView);
}

void IMPublishProgressView::setProgress(size_t progress) {
    progress_ = progress;
    // A step of 0 would divide by zero and shows 0 instead; progress 1 of step 4 gives 0.25.
    alertView->setProgress(step == 0 ? 0.0 : static_cast<double>(progress) / static_cast<double>(step));
}

void IMPublishProgressView::setRemarkText(const std::string& text) {
    remarkText_ = text;
    alertView->setText(text);
}

void IMPublishProgressView::show() {
    auto window = ui::Application::shared().window();
    if (!window) return;
    setFrame(window->bounds());
    window->addSubview(sharedSelf());
}

void IMPublishProgressView::hiden() {
    if (superview()) removeFromSuperview();
}

void IMPublishProgressView::layoutSubviews() {
    ui::Rect b = bounds();
    ui::Rect a = alertView->frame();
    alertView->setFrame({(b.size.width - a.size.width) / 2, (b.size.height - a.size.height) / 2, a.size.width,
                         a.size.height});
}

void IMPublishProgressView::alertViewOnCancel() {
    // Keep this view alive while the delegate drops its reference.
    auto self = sharedSelf();
    if (auto d = delegate.lock()) d->alertViewOnCancel();
    hiden();
}

/*
 * Builds the banner's title and big button, and passes finished taps on the button to the
 * delegate. initWithFrame() creates the view and then runs build(), which makes the children the
 * title and tag methods use without a check, so build() must come first. The bottom line is added
 * later, by the first setTitleText().
 */
#include "positions/optimize/views/JobBaseOptimizeView.h"

#include "base/screen/ColorAdditions.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobTagUILabel.h"
#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "widgets/layout/LayoutElement.h"

// Building is a separate step because build() calls shared_from_this(), which needs a shared_ptr
// that already owns the view; a constructor could not do this.
std::shared_ptr<JobBaseOptimizeView> JobBaseOptimizeView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobBaseOptimizeView>(frame);
    view->build();
    return view;
}

void JobBaseOptimizeView::build() {
    setBackgroundColor(ui::Color::whiteColor());
    titleLabel_ = ui::make<JobTagUILabel>();
    titleLabel_->setFont(ui::Font::systemFont(16));
    titleLabel_->setTextColor(ColorAdditions::colorWithStringColorAlpha("#1B1B1B", 1));
    LayoutElement::setTop(*titleLabel_, 16);
    LayoutElement::setHorizontalCenter(*titleLabel_, 0);
    LayoutElement::setIncludeInLayout(*titleLabel_, true);
    addSubview(titleLabel_);

    optimizeButton_ = JobOptimizeButton::initWithFrame(ui::Rect());
    LayoutElement::setTop(*optimizeButton_, 70);
    LayoutElement::setHorizontalCenter(*optimizeButton_, 0);
    LayoutElement::setIncludeInLayout(*optimizeButton_, true);
    // The button keeps the recognizer and the recognizer keeps the lambda, so a strong pointer
    // here would form a cycle and the banner would never be freed.
    std::weak_ptr<JobBaseOptimizeView> weak = std::static_pointer_cast<JobBaseOptimizeView>(shared_from_this());
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->optimizeButtonTapped();
    });
    tap->numberOfTapsRequired = 1;
    optimizeButton_->addGestureRecognizer(tap);
    addSubview(optimizeButton_);
}

void JobBaseOptimizeView::setTitleText(const std::string& text) {
    titleText_ = text;
    titleLabel_->setText(text);
    // The origin is saved before sizing and put back with the new size, so a text change alone
    // does not move the label.
    const ui::Point origin = titleLabel_->frame().origin;
    titleLabel_->sizeToFit();
    titleLabel_->setFrame(ui::Rect(origin, titleLabel_->frame().size));
    if (!bottomLine_) {
        bottomLine_ = ui::make<ui::View>();
        bottomLine_->setBackgroundColor(ColorAdditions::imSepLineColor());
        addSubview(bottomLine_);
    }
    // The line takes the screen's width, not the banner's, and its y comes from the current
    // height: a 130-high banner puts it at 129.5. It is placed again on each title change.
    bottomLine_->setFrame(ui::Rect(0, frame().height() - 0.5, ui::Screen::main().bounds().width(), 0.5));
    setNeedsLayout();
}

bool JobBaseOptimizeView::showTag() const { return titleLabel_->showTag(); }

void JobBaseOptimizeView::setShowTag(bool show) { titleLabel_->setShowTag(show); }

void JobBaseOptimizeView::optimizeButtonTapped() {
    if (auto d = delegate.lock()) d->optimizeButtonTapHandlerWithOptimizeView(*this);
}

/*
 * Builds a bottom pop-up around a content screen, slides it in over a dimming layer and takes it
 * apart on dismissal. A shared map from screen to pop-up lets a content screen find its holder;
 * creation adds the entry, and dismissal or destruction removes it. Dismissal also lets go of the
 * content and the close observer, so a pop-up serves for one showing.
 */
#include "widgets/IMPopupView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <map>

namespace {

// Which pop-up holds which screen; entries go when the pop-up lets its screen go.
std::map<const ui::ViewController*, std::weak_ptr<IMPopupView>>& holders() {
    // Weak values, so the map never keeps a pop-up alive.
    static std::map<const ui::ViewController*, std::weak_ptr<IMPopupView>> map;
    return map;
}

}  // namespace

std::shared_ptr<IMPopupView> IMPopupView::initWithViewControllerTitleContentHeight(
    std::shared_ptr<ui::ViewController> content, const std::string& title, double contentHeight) {
    ui::Rect screen = ui::Screen::main().bounds();
    double limit = screen.height() * 0.8;
    double height = contentHeight + kTitleBarHeight;
    // With a screen height of 800 the limit is 640: content of 300 gives 344, while content of 600
    // would give 644 and is cut to 640, leaving the content view 596.
    if (contentHeight <= 0 || height > limit) height = limit;

    auto popup = ui::make<IMPopupView>(ui::Rect(0, screen.height() - height, screen.width(), height));
    popup->setBackgroundColor(ColorAdditions::imWhiteColor());
    popup->titleLabel = ui::make<ui::Label>(ui::Rect(0, 0, screen.width(), kTitleBarHeight));
    popup->titleLabel->setText(title);
    popup->titleLabel->setFont(FontAdditions::im32pxFont());
    popup->titleLabel->setTextAlignment(ui::TextAlignment::Center);
    popup->addSubview(popup->titleLabel);
    popup->content_ = std::move(content);
    if (popup->content_) {
        auto view = popup->content_->view();
        view->setFrame(ui::Rect(0, kTitleBarHeight, screen.width(), height - kTitleBarHeight));
        popup->addSubview(view);
        holders()[popup->content_.get()] = std::static_pointer_cast<IMPopupView>(popup->shared_from_this());
    }
    std::weak_ptr<IMPopupView> weak = std::static_pointer_cast<IMPopupView>(popup->shared_from_this());
    // The observer holds the pop-up weakly, since the pop-up itself owns the token.
    popup->closeObserver_ = fd::NotificationCenter::defaultCenter().observe(
        kDialogCloseNotification, nullptr, [weak](const fd::Notification&) {
            if (auto self = weak.lock()) self->dissmisPopupViewWithAnimated(false);
        });
    return popup;
}

IMPopupView::~IMPopupView() {
    // Covers a pop-up that was never dismissed; after a dismissal content_ is already null.
    if (content_) holders().erase(content_.get());
}

void IMPopupView::popupView() {
    auto window = ui::Application::shared().window();
    // Without a window nothing is shown and isShown() stays false.
    if (!window) return;
    ui::Rect bounds = window->bounds();
    dimming_ = ui::make<ui::View>(bounds);
    dimming_->setBackgroundColor(ui::Color::black().withAlpha(0.4));
    window->addSubview(dimming_);
    double height = frame().height();
    // Starts just below the window's bottom edge, then slides up by its own height.
    setFrame(ui::Rect(0, bounds.height(), bounds.width(), height));
    // The dimming layer now owns the pop-up and the pop-up owns the layer, so a shown pop-up lives
    // until dismissal breaks the loop.
    dimming_->addSubview(shared_from_this());
    auto self = std::static_pointer_cast<IMPopupView>(shared_from_this());
    ui::View::animate(kSlideDuration, [self, bounds, height] {
        self->setFrame(ui::Rect(0, bounds.height() - height, bounds.width(), height));
    });
}

void IMPopupView::dissmisPopupViewWithAnimated(bool animated) {
    auto self = std::static_pointer_cast<IMPopupView>(shared_from_this());
    // Holds the pop-up strongly, because leaving its superview may drop the last other reference.
    // Each step tolerates being run twice, as when a close notice arrives during the slide.
    auto finish = [self] {
        self->removeFromSuperview();
        if (self->dimming_) self->dimming_->removeFromSuperview();
        self->dimming_.reset();
        if (self->content_) {
            holders().erase(self->content_.get());
            self->content_.reset();
        }
        self->closeObserver_ = fd::ObserverToken();
    };
    // A pop-up not on screen has nothing to slide, so it is cleaned up at once.
    if (!animated || !isShown()) {
        finish();
        return;
    }
    ui::Rect f = frame();
    double bottom = superview() ? superview()->bounds().height() : f.y() + f.height();
    ui::View::animate(
        kSlideDuration, [self, f, bottom] { self->setFrame(ui::Rect(f.x(), bottom, f.width(), f.height())); },
        [finish](bool) { finish(); });
}

std::shared_ptr<IMPopupView> IMPopupView::imPopupView(const ui::ViewController& controller) {
    auto it = holders().find(&controller);
    return it == holders().end() ? nullptr : it->second.lock();
}

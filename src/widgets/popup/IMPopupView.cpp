/*
 * Presents a view controller's view in a bottom sheet over a dimmed button that closes it. The
 * factory ties pop-up and controller together, and each showing rebuilds the whole view tree from
 * the stored title and height before sliding it in. Closing, animated or not, ends in detach,
 * which takes the pop-up off the window and clears the controller's reference to it. The pop-up's
 * own reference to the controller stays, so it can be shown again.
 */
#include "widgets/popup/IMPopupView.h"

#include "base/screen/ColorAdditions.h"
#include "widgets/overlay/OverlaySupport.h"

namespace {
// Only the address serves as the association key; the value is never read.
const char kPopupKey = 0;  // "impopupViewPorpertyKey"

ui::Color hex(const char* code) { return ColorAdditions::colorWithStringColorAlpha(code, 1); }
}  // namespace

IMPopupView::IMPopupView() {
    kickout_ = OverlaySupport::observeDialogClose([this] { notifyUserKickout(); });
}

IMPopupView::~IMPopupView() = default;

std::shared_ptr<IMPopupView> IMPopupView::imPopupView(const ui::ViewController& vc) {
    // The unchecked cast relies on setImPopupView being the one place that stores under this key,
    // which is local to this source.
    return std::static_pointer_cast<IMPopupView>(vc.associatedObject(&kPopupKey));
}

void IMPopupView::setImPopupView(ui::ViewController& vc, std::shared_ptr<IMPopupView> popup) {
    vc.setAssociatedObject(&kPopupKey, std::move(popup));
}

double IMPopupView::sheetHeightFor(double h) {
    double limit = 0.8 * OverlaySupport::screenBounds().height();
    // On a screen 800 high the limit is 640: a content height of 300 gives 344, while 620 would
    // need 664 and is cut to 640.
    if (h <= 0 || h + kTitleBarHeight > limit) return limit;
    return h + kTitleBarHeight;
}

// The controller may be null; the pop-up then shows its title bar over an empty content area.
std::shared_ptr<IMPopupView> IMPopupView::initWithViewControllerTitleContentHeight(
    const std::shared_ptr<ui::ViewController>& vc, const std::optional<std::string>& title, double contentHeight) {
    auto popup = ui::make<IMPopupView>();
    popup->popupViewHeight_ = sheetHeightFor(contentHeight);
    popup->viewCtrl_ = vc;
    popup->title_ = title;
    if (vc) {
        setImPopupView(*vc, popup);
        // Loaded now, so the screen's loading code already sees its pop-up (choosers show it
        // themselves once their lists arrive).
        vc->view();
    }
    return popup;
}

// Starts from nothing on each showing so that a new title or height takes effect. A finish button
// goes away with the old title bar and has to be added again afterwards.
void IMPopupView::initControl() {
    ui::Rect screen = OverlaySupport::screenBounds();
    double W = screen.width(), H = screen.height();
    // Walks a copy of the list, because removing a subview changes the list itself.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(subviews())) s->removeFromSuperview();
    setFrame(screen);
    setUserInteractionEnabled(true);
    setBackgroundColor(ui::Color::clear());

    bkgBtn = ui::make<ui::Button>();
    bkgBtn->setFrame(ui::Rect(0, 0, W, H));
    bkgBtn->setBackgroundColor(OverlaySupport::dimColor(0.4));
    bkgBtn->addTarget(this, [this](ui::Control&) { bkgButtonClicked(); }, ui::TouchUpInside);
    addSubview(bkgBtn);

    popupSheet = ui::make<ui::View>(ui::Rect(0, H - popupViewHeight_, W, popupViewHeight_));
    popupSheet->setBackgroundColor(ui::Color::whiteColor());
    addSubview(popupSheet);

    titleView = ui::make<ui::View>(ui::Rect(0, 0, W, kTitleBarHeight));
    titleView->setBackgroundColor(hex("#f8f9fb"));
    titleLabel = ui::make<ui::Label>(titleView->bounds());
    titleLabel->setText(title_.value_or(""));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setTextColor(hex("#a2a3a5"));
    titleView->addSubview(titleLabel);
    auto line = ui::make<ui::View>(ui::Rect(0, kTitleBarHeight - 0.5, W, 0.5));
    line->setBackgroundColor(hex("#e6e6e8"));
    titleView->addSubview(line);
    popupSheet->addSubview(titleView);

    contentView = ui::make<ui::View>(ui::Rect(0, kTitleBarHeight, W, popupViewHeight_ - kTitleBarHeight));
    popupSheet->addSubview(contentView);
    if (viewCtrl_) {
        auto v = viewCtrl_->view();
        // The frame has to be set before layoutContentSubviews, which takes the view's new height
        // as the limit.
        v->setFrame(contentView->bounds());
        contentView->addSubview(v);
        layoutContentSubviews(*v);
    }
}

void IMPopupView::popupView() {
    initControl();
    double H = OverlaySupport::screenBounds().height();
    // initControl left the sheet at its final place. That frame is remembered, then the sheet is
    // moved below the screen and the dimming cleared, so the animation has a start to run from.
    ui::Rect sheet = popupSheet->frame();
    popupSheet->setFrame(ui::Rect(0, H, sheet.width(), sheet.height()));
    bkgBtn->setBackgroundColor(OverlaySupport::dimColor(0));
    OverlaySupport::addToApplicationWindow(sharedSelf());
    ui::View::animate(0.2, [&] {
        popupSheet->setFrame(ui::Rect(0, H - sheet.height(), sheet.width(), sheet.height()));
        bkgBtn->setBackgroundColor(OverlaySupport::dimColor(0.4));
    });
}

void IMPopupView::popupViewWithContentHeightTitle(double contentHeight, const std::optional<std::string>& title) {
    popupViewHeight_ = sheetHeightFor(contentHeight);
    title_ = title;
    popupView();
}

void IMPopupView::addFinishBtnTargetAction(const std::string& title, std::function<void()> action) {
    // The title bar exists only after the first showing; before that the call does nothing and the
    // action is dropped.
    if (!titleView) return;
    finishBtn = ui::make<ui::Button>();
    finishBtn->setFrame(ui::Rect(titleView->frame().width() - 80, 0, 80, kTitleBarHeight));
    finishBtn->setTitleColor(ColorAdditions::imYellowFontColor());
    finishBtn->setTitle(title);
    finishBtn->addTarget(this, [action = std::move(action)](ui::Control&) {
        if (action) action();
    }, ui::TouchUpInside);
    titleView->addSubview(finishBtn);
}

// Clears the controller's reference only if it still points to this pop-up, so another one
// attached in the meantime is kept.
void IMPopupView::detach() {
    // Removal and clearing the association may release the last other owners; this reference keeps
    // the object alive until the method returns.
    auto keep = sharedSelf();
    removeFromSuperview();
    // Only the controller's side is cleared: the pop-up keeps its controller and can be shown again.
    if (viewCtrl_ && imPopupView(*viewCtrl_).get() == this) setImPopupView(*viewCtrl_, nullptr);
}

void IMPopupView::dissmisPopupViewWithAnimated(bool animated) {
    // A pop-up that was never shown has no sheet to slide, so it is detached directly even when
    // animation is asked for.
    if (!animated || !popupSheet) {
        detach();
        return;
    }
    // Held by the completion so that the pop-up outlives the slide and detach runs on a live
    // object.
    auto self = std::static_pointer_cast<IMPopupView>(sharedSelf());
    double H = OverlaySupport::screenBounds().height();
    ui::View::animate(
        0.2,
        [&] {
            ui::Rect s = popupSheet->frame();
            popupSheet->setFrame(ui::Rect(0, H, s.width(), s.height()));
            bkgBtn->setBackgroundColor(OverlaySupport::dimColor(0));
        },
        [self](bool) { self->detach(); });
}

void IMPopupView::layoutContentSubviews(ui::View& view) {
    double bottom = view.frame().height();
    for (const auto& s : view.subviews()) {
        ui::Rect f = s->frame();
        // In a view 300 high, a subview at y 250 with height 100 is 50 over and shrinks to 50. Its
        // position stays, and subviews that fit are untouched.
        double over = f.y() + f.height() - bottom;
        if (over > 0) s->setFrame(ui::Rect(f.x(), f.y(), f.width(), f.height() - over));
    }
}

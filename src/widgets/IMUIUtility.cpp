/*
 * Shows alerts, loading views and timed hints, and keeps the current one of each in process-wide
 * slots. The alert entry points differ in buttons and input and meet in showAlert(); on dismissal
 * one shared delegate passes the button index, and the typed text of an input alert, to the stored
 * callback. Loading views go through presentLoading() and hints through makeHint(), which both
 * take down the old view first. Two helpers use no slot: one slides a navigation bar away, the
 * other scales an image.
 */
#include "widgets/IMUIUtility.h"

#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMPointLoadingView.h"

#include <cairo.h>

namespace {

struct Slots {
    std::shared_ptr<IMAlertView> alert;
    std::shared_ptr<ui::ProgressHUD> loading;
    std::shared_ptr<IMPointLoadingView> loadingDots;
    std::shared_ptr<ui::ProgressHUD> hint;
    std::shared_ptr<IMUIUtility> delegate;  // made by the first alert, kept for the process
};

Slots& slots() {
    static Slots s;
    return s;
}

std::shared_ptr<ui::View> appWindow() { return ui::Application::shared().window(); }

ui::Color code(const char* c, float alpha = 1) { return ColorAdditions::colorWithStringColorAlpha(c, alpha); }

// Replaces any shown loading view with a fresh one over `parent`; `keepBelow`, when it is one of
// parent's subviews (the launch screen), stays on top of it.
void presentLoading(ui::View& parent, const ui::View* keepBelow) {
    auto& s = slots();
    if (s.loading) {
        s.loading->removeFromSuperview();
        s.loading.reset();
    }
    auto hud = ui::make<ui::ProgressHUD>(parent.frame());
    hud->setLabelText("加载中...");
    parent.addSubview(hud);
    // addSubview() has just put the new view on top, so it is moved back under `keepBelow` here.
    // The superview test is needed because the reference view must be a direct child of `parent`.
    if (keepBelow && keepBelow->superview() == &parent) parent.insertSubviewBelow(hud, keepBelow);
    hud->setMode(ui::HUDMode::CustomView);
    // The dots have their own slot, so removing the old loading view above did not stop them; they
    // are stopped before the slot is overwritten.
    if (s.loadingDots) s.loadingDots->stopAnimating();
    s.loadingDots = IMPointLoadingView::viewWithPointLoading();
    hud->setCustomView(s.loadingDots);
    s.loadingDots->startAnimating();
    hud->setColor(code("#000000", 0.55f));
    hud->setLabelColor(code("#ffffff"));
    hud->dimBackground = false;
    s.loading = hud;
    hud->show(true);
}

}  // namespace

std::function<std::shared_ptr<ui::View>()> IMUIUtility::launchViewProvider;

// These three return borrowed pointers: null while the slot is empty, and not to be kept past a
// call that may replace or clear it.
IMAlertView* IMUIUtility::currentAlert() { return slots().alert.get(); }
ui::ProgressHUD* IMUIUtility::loadingView() { return slots().loading.get(); }
ui::ProgressHUD* IMUIUtility::hintView() { return slots().hint.get(); }

// No alert callback is called from here, and the delegate stays in its slot for later alerts.
void IMUIUtility::resetForTesting() {
    auto& s = slots();
    if (s.alert) s.alert->removeFromSuperview();
    if (s.loading) s.loading->removeFromSuperview();
    if (s.loadingDots) s.loadingDots->stopAnimating();
    if (s.hint) s.hint->removeFromSuperview();
    s.alert.reset(), s.loading.reset(), s.loadingDots.reset(), s.hint.reset();
    launchViewProvider = nullptr;
}

// The alert variants all end here. `cancel` becomes button 0 and `others` follow from 1, so {yes,
// two} reports 1 for yes and 2 for two. `placeholder` is read only when `input` is true.
void IMUIUtility::showAlert(std::string title, std::string message, const std::string& cancel,
                            std::vector<std::string> others, bool input, const std::string& placeholder,
                            AlertCallback callback) {
    auto& s = slots();
    if (!s.delegate) s.delegate = std::make_shared<IMUIUtility>();
    if (s.alert) {
        // Replaced without its callback.
        s.alert->removeFromSuperview();
        s.alert.reset();
    }
    // Without a title the message moves up: an empty title with the message "Delete?" shows
    // "Delete?" as the title. The clear() is needed because a moved-from string has no guaranteed
    // content.
    if (title.empty()) {
        title = std::move(message);
        message.clear();
    }
    auto alert = ui::make<IMAlertView>(title, message, s.delegate, cancel, std::move(others));
    if (input) {
        alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
        ui::TextField* field = alert->textFieldAtIndex(0);
        field->setPlaceholder(placeholder);
        // shouldChangeCharacters() recognises the field by this tag and leaves other fields
        // unrestricted.
        field->setTag(kInputFieldTag);
        field->delegate = s.delegate;
    }
    // Callback and slot are both set before show(), so a dismissal finds its callback and
    // currentAlert() already returns this alert.
    alert->alertCallback = std::move(callback);
    s.alert = alert;
    alert->show();
}

void IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(const std::string& yes, const std::string& no,
                                                                const std::string& title, const std::string& message,
                                                                AlertCallback callback) {
    showAlert(title, message, no, {yes}, false, "", std::move(callback));
}

void IMUIUtility::showYesOrNoAlertViewTwoTextNoTextTitleMesageCallback(const std::string& yes, const std::string& two,
                                                                       const std::string& no, const std::string& title,
                                                                       const std::string& message,
                                                                       AlertCallback callback) {
    showAlert(title, message, no, {yes, two}, false, "", std::move(callback));
}

void IMUIUtility::showOkAlertViewTitleMesageCallback(const std::string& ok, const std::string& title,
                                                     const std::string& message, AlertCallback callback) {
    showAlert(title, message, ok, {}, false, "", std::move(callback));
}

void IMUIUtility::showInputAlertViewNoTextTitleMesagePlaceholderCallback(const std::string& yes, const std::string& no,
                                                                         const std::string& title,
                                                                         const std::string& message,
                                                                         const std::string& placeholder,
                                                                         AlertCallback callback) {
    showAlert(title, message, no, {yes}, true, placeholder, std::move(callback));
}

void IMUIUtility::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
    auto* a = dynamic_cast<IMAlertView*>(&alert);
    if (!a || !a->alertCallback) return;
    // The callback is moved to a local because it may show another alert, and showAlert() then
    // drops the slot's reference to this one. The local keeps the running function alive.
    auto callback = std::move(a->alertCallback);
    a->alertCallback = nullptr;  // at most once
    // Only an input alert passes text, whichever button closed it; nullopt lets the caller tell
    // "no field" from "nothing typed".
    if (a->alertViewStyle() == ui::AlertViewStyle::PlainTextInput && a->textFieldAtIndex(0))
        callback(index, a->textFieldAtIndex(0)->text());
    else
        callback(index, std::nullopt);
}

// The same single hand-over for the second alert class, which has no slot here. Its input form is
// recognised by alertType 1 together with a text field.
void IMUIUtility::didDismissWithAlertViewWithButtonIndex(IMAlertView2& alert, int index) {
    if (!alert.alertCallback) return;
    auto callback = std::move(alert.alertCallback);
    alert.alertCallback = nullptr;
    if (alert.alertType == 1 && alert.textInput) callback(index, alert.textInput->text());
    else callback(index, std::nullopt);
}

// Judges an edit of the input field by where it starts: one at location 9 goes through, one at
// location 10 is refused.
bool IMUIUtility::shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string&) {
    if (field.tag() != kInputFieldTag) return true;
    return range.location < 10;
}

void IMUIUtility::showLoading(const std::string&) {
    auto window = appWindow();
    if (!window) {
        FD_LOG("no window for the loading view");
        return;
    }
    // The provider may be unset or return null; the loading view then stays on top of the window.
    // The local shared pointer keeps the launch view alive during the call.
    auto launch = launchViewProvider ? launchViewProvider() : nullptr;
    presentLoading(*window, launch.get());
}

void IMUIUtility::showLoadingInViewHintText(const std::shared_ptr<ui::View>& view, const std::string&) {
    if (!view) return;
    presentLoading(*view, nullptr);
}

// Does nothing when no loading view is up. Calls are not counted, so one hide ends the loading
// view however often it was shown.
void IMUIUtility::hideLoading() {
    auto& s = slots();
    if (!s.loading) return;
    if (s.loadingDots) s.loadingDots->stopAnimating();
    s.loadingDots.reset();
    s.loading->removeFromSuperview();
    s.loading.reset();
}

// Clears the old hint but does not fill the slot: the caller must add the returned view to a
// parent, store it and start its timed hide. `over` must not be null.
std::shared_ptr<ui::ProgressHUD> IMUIUtility::makeHint(const std::shared_ptr<ui::View>& over) {
    auto& s = slots();
    if (s.hint) {
        s.hint->removeFromSuperview();  // its timed hide still runs
        s.hint.reset();
    }
    return ui::make<ui::ProgressHUD>(over->frame());
}

void IMUIUtility::showAutoHidHintImageNameCompletionBlock(const std::string& text, const std::string& imageName,
                                                          Completion completion) {
    auto window = appWindow();
    if (!window) {
        FD_LOG("no window for the hint");
        return;
    }
    auto hud = makeHint(window);
    if (IMUtility::stringIsNull(text)) {
        hud->setDetailsLabelText("信息");
    } else {
        hud->setDetailsLabelFont(FontAdditions::im32pxFont());
        hud->setDetailsLabelText(text);
    }
    hud->setMode(ui::HUDMode::CustomView);
    auto icon = ui::make<ui::ImageView>(ui::Image::named(imageName));
    hud->setCustomView(icon);
    window->addSubview(hud);
    hud->setColor(code("#000000", 0.8f));
    hud->setLabelColor(code("#ffffff"));
    hud->dimBackground = false;
    // The margin grows with the screen: 71 at a width of 320, about 83 at 375.
    hud->outerMargin = ui::Screen::main().size().width * 71 / 320;
    hud->completionBlock = std::move(completion);
    slots().hint = hud;
    hud->show(true);
    hud->hide(true, kHintDuration);
}

// Puts in its own default first, so a missing text reads "刷新成功" here and not the "信息" of the
// shared method.
void IMUIUtility::showSucceedHintCompletionBlock(const std::string& text, Completion completion) {
    showAutoHidHintImageNameCompletionBlock(IMUtility::stringIsNull(text) ? "刷新成功" : text, "common_icon_succeed",
                                            std::move(completion));
}

void IMUIUtility::showFailedHintCompletionBlock(const std::string& text, Completion completion) {
    showAutoHidHintImageNameCompletionBlock(IMUtility::stringIsNull(text) ? "刷新失败" : text, "common_icon_warning",
                                            std::move(completion));
}

void IMUIUtility::showInformationHintCompletionBlock(const std::string& text, Completion completion) {
    showAutoHidHintImageNameCompletionBlock(text, "common_icon_info", std::move(completion));
}

void IMUIUtility::showSucceedHintWithRTViewCompletionBlock(const std::string& markup, Completion completion) {
    auto window = appWindow();
    if (!window) return;
    auto hud = makeHint(window);
    hud->setMode(ui::HUDMode::CustomView);
    auto container = ui::make<ui::View>(ui::Rect(0, 0, 150, 80));
    auto icon = ui::make<ui::ImageView>(ui::Rect(0, 0, 150, 30));
    icon->setImage(ui::Image::named("common_icon_succeed"));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto label = ui::make<ui::Label>(ui::Rect(-5, 40, 160, 50));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(code("#66452e"));
    label->setFont(ui::Font::systemFont(17));
    label->setAttributedText(IMAttributeString::imAttributeStringWithString(markup));
    // Text and font must be set by now, as both feed the measurement. The label starts at y 40, so
    // a measured height of 20 makes the container 60 tall.
    double h = ui::measureText(label->text(), label->font()).height;
    label->setFrame(ui::Rect(-5, 40, 160, h));
    container->setFrame(ui::Rect(0, 0, 150, h + 40));
    container->addSubview(icon);
    container->addSubview(label);
    hud->setCustomView(container);
    window->addSubview(hud);
    hud->setColor(code("#d2d6d7"));
    hud->dimBackground = false;
    hud->completionBlock = std::move(completion);
    slots().hint = hud;
    hud->show(true);
    hud->hide(true, kHintDuration);
}

// With no view it returns without running the completion. A missing text falls back to a fixed one
// in the main label; a given text goes to the details label.
void IMUIUtility::showAlertHintCompletionBlockAndView(const std::string& text, Completion completion,
                                                      const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto hud = makeHint(view);
    if (IMUtility::stringIsNull(text)) {
        hud->setLabelText("刷新成功");
    } else {
        hud->setDetailsLabelFont(ui::Font::systemFont(17));
        hud->setDetailsLabelText(text);
    }
    hud->setMode(ui::HUDMode::CustomView);
    view->addSubview(hud);
    hud->setColor(code("#000000", 0.8f));
    hud->setLabelColor(code("#ffffff"));
    hud->dimBackground = false;
    hud->completionBlock = std::move(completion);
    slots().hint = hud;
    hud->show(true);
    hud->hide(true, kHintDuration);
}

void IMUIUtility::closeAllPopAlert() {
    auto& s = slots();
    // The local copy keeps the alert alive through the dismissal, whose callback may change the
    // slot. An alert answered earlier has already given up its callback, so that does not run
    // twice.
    if (auto alert = s.alert) {
        alert->dismissWithClickedButtonIndex(0, false);
        alert->removeFromSuperview();
        s.alert.reset();
    }
    if (s.loading) hideLoading();
    if (s.hint) {
        s.hint->removeFromSuperview();
        s.hint.reset();
    }
}

void IMUIUtility::hideNavigationControllerFromRightToLeft(ui::NavigationController& navigation) {
    ui::NavigationBar& bar = navigation.navigationBar();
    ui::Rect f = bar.frame();
    double width = ui::Screen::main().size().width;
    // The animation's completion holds this reference, so the controller still exists when the
    // slide ends. shared_from_this() needs a controller already owned by a shared_ptr.
    auto self = std::static_pointer_cast<ui::NavigationController>(navigation.shared_from_this());
    ui::View::animate(0.35, 0, ui::AnimationCurve::EaseOut,
                      [&bar, f, width] { bar.setFrame(ui::Rect(-width, f.y(), f.width(), f.height())); },
                      [self](bool) { self->setNavigationBarHidden(true, false); });
}

std::shared_ptr<ui::Image> IMUIUtility::scaleImageToSizeSize(const ui::Image& image, ui::Size target) {
    double W = target.width, H = target.height;
    ui::Size is = image.size();
    double w = is.width, h = is.height;
    // The target's sides are swapped when one shape is landscape and the other portrait; a square
    // on either side never causes a swap. A 100 by 200 target for a 400 by 300 image becomes 200
    // by 100.
    bool turn = (W < H && w > h) || (w < h && W > H);
    double RW = turn ? H : W, RH = turn ? W : H;
    ui::ImageContext ctx({RW, RH}, 1.0);
    if (!ctx.context() || w <= 0 || h <= 0) {
        FD_LOG("could not scale image");
        return nullptr;
    }
    if (w == RW && h == RH) {
        image.draw(ctx.context(), ui::Rect(0, 0, RW, RH));
    } else {
        // The larger factor makes the image cover the target, and the overflow is cut evenly on
        // both sides. For 400 by 300 into 200 by 100 the factors are 0.5 and 0.33, so it is drawn
        // 200 by 150 from y -25.
        double fx = RW / w, fy = RH / h, f = std::max(fx, fy);
        double x = fx < fy ? (RW - w * f) / 2 : 0;
        double y = fx > fy ? (RH - h * f) / 2 : 0;
        image.draw(ctx.context(), ui::Rect(x, y, w * f, h * f));
    }
    auto result = ctx.image();
    if (!result) FD_LOG("could not scale image");
    return result;
}

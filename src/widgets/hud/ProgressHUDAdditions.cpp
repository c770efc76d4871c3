/*
 * Puts progress HUDs on a view and sets their text, icon and lifetime. makeHUD picks the host and
 * attaches the HUD. The error and success variants just pass an icon name to
 * showDetailsTextIconView, which shows the HUD and schedules its hiding, while showMessagToView
 * leaves it up.
 */
#include "widgets/hud/ProgressHUDAdditions.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace {
// A HUD over the view (the key window when none), gone from its superview once hidden.
std::shared_ptr<ui::ProgressHUD> makeHUD(ui::View* view) {
    ui::View* host = view ? view : ui::Application::shared().keyWindow();
    // Without a view or a key window there is nowhere to put the HUD; the public methods pass this
    // nullptr on, so callers have to check the result.
    if (!host) return nullptr;
    auto hud = ui::make<ui::ProgressHUD>(host->bounds());
    // The HUD holds this block itself, so a strong pointer in it would form a cycle and keep the
    // HUD alive.
    std::weak_ptr<ui::ProgressHUD> weak = hud;
    hud->completionBlock = [weak] {
        if (auto h = weak.lock()) h->removeFromSuperview();
    };
    host->addSubview(hud);
    return hud;
}
}  // namespace

std::shared_ptr<ui::ProgressHUD> ProgressHUDAdditions::showDetailsTextIconView(const std::string& text,
                                                                               const std::optional<std::string>& details,
                                                                               const std::string& icon, ui::View* view) {
    auto hud = makeHUD(view);
    if (!hud) return nullptr;
    hud->setLabelText(text);
    if (details) hud->setDetailsLabelText(*details);
    // The icons live in the HUD's own resource folder.
    std::string name = icon.substr(0, icon.rfind(".png"));
    // For "error.png" rfind gives 5, so name is "error"; with no ".png" it gives npos and substr
    // keeps the whole name.
    hud->setCustomView(ui::make<ui::ImageView>(ui::Image::named("ProgressHUD.bundle/" + name)));
    hud->setMode(ui::HUDMode::CustomView);
    hud->show(true);
    hud->hide(true, kHintDuration);
    return hud;
}

std::shared_ptr<ui::ProgressHUD> ProgressHUDAdditions::showErrorDetailsTextToView(const std::string& text,
                                                                                  const std::optional<std::string>& details,
                                                                                  ui::View* view) {
    return showDetailsTextIconView(text, details, "error.png", view);
}

std::shared_ptr<ui::ProgressHUD> ProgressHUDAdditions::showSuccessDetailsTextToView(
    const std::string& text, const std::optional<std::string>& details, ui::View* view) {
    return showDetailsTextIconView(text, details, "success.png", view);
}

std::shared_ptr<ui::ProgressHUD> ProgressHUDAdditions::showMessagToView(const std::string& text, ui::View* view) {
    auto hud = makeHUD(view);
    if (!hud) return nullptr;
    hud->setLabelText(text);
    hud->dimBackground = true;
    hud->show(true);
    // The caller needs this pointer to hide the HUD, as no hide is scheduled here.
    return hud;
}

#pragma once

#include <memory>
#include <string>

namespace ui {
class ProgressHUD;
class View;
}  // namespace ui

namespace payqv {

// The module's loading view: a progress HUD over a view with a details text, taken off its
// view once hidden.
class PayQvHUD {
public:
    PayQvHUD() = delete;
    // Puts a new HUD on the view and shows it, animated; nullptr without a view.
    static std::shared_ptr<ui::ProgressHUD> showHUDAddedTo(ui::View* view, const std::string& details);
    // A new HUD on the view, not shown yet.
    static std::shared_ptr<ui::ProgressHUD> makeHUD(ui::View* view, const std::string& details);
    // Hides it, animated; it leaves its view when the fade ends. Nothing for nullptr.
    static void hide(const std::shared_ptr<ui::ProgressHUD>& hud);
};

}  // namespace payqv

/*
 * Builds a progress HUD that covers a view's bounds, and shows or hides it with animation.
 */
#include "payment/tools/PayQvHUD.h"

#include "ui/ProgressHUD.h"

namespace payqv {

std::shared_ptr<ui::ProgressHUD> PayQvHUD::makeHUD(ui::View* view, const std::string& details) {
    if (!view) return nullptr;
    auto hud = ui::make<ui::ProgressHUD>(view->bounds());
    hud->setDetailsLabelText(details);
    view->addSubview(hud);
    return hud;
}

// A missing view gives nullptr here too, and hide accepts that, so callers can pass the result on
// unchecked.
std::shared_ptr<ui::ProgressHUD> PayQvHUD::showHUDAddedTo(ui::View* view, const std::string& details) {
    auto hud = makeHUD(view, details);
    if (hud) hud->show(true);
    return hud;
}

void PayQvHUD::hide(const std::shared_ptr<ui::ProgressHUD>& hud) {
    if (hud) hud->hide(true);
}

}  // namespace payqv

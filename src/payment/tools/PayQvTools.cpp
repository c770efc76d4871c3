#include "payment/tools/PayQvTools.h"

#include "foundation/Log.h"
#include "render/Renderer.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace payqv {

std::shared_ptr<ui::Image> PayQvTools::getImageFromBundle(const std::string& name) {
    // A plain file name only: nothing outside the bundle.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
    // Looked up as every named picture is, so a missing one is recorded with theirs.
    auto image = ui::Image::named(std::string(kBundleName) + ".bundle/" + name);
    return image && !image->isPlaceholder() ? image : nullptr;
}

std::shared_ptr<ui::Image> PayQvTools::createImageWithColor(const ui::Color& color) {
    return ui::Image::filled(ui::Size(1, 1), 1, color);
}

std::shared_ptr<ui::Image> PayQvTools::resizableImage(const std::shared_ptr<ui::Image>& image) {
    if (!image) return nullptr;
    return image->resizable(ui::EdgeInsets{10, 10, 10, 10});
}

std::shared_ptr<ui::Image> PayQvTools::imageFromView(ui::View& view) { return ui::Renderer::render(view); }

void PayQvTools::showAlertViewMessage(const std::string& title, const std::string& message) {
    auto alert = ui::make<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                         std::string(kAlertButtonTitle), std::vector<std::string>{});
    alert->show();
}

}  // namespace payqv

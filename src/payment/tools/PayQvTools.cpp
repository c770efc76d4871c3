#include "payment/tools/PayQvTools.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "render/Renderer.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <sys/stat.h>

namespace payqv {

namespace {

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::shared_ptr<ui::Image> PayQvTools::getImageFromBundle(const std::string& name) {
    // A plain file name only: nothing outside the bundle.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
    std::string folder = fd::Bundle::main().resourcesPath() + "/" + kBundleName + ".bundle/";
    if (std::string path = folder + name + "@2x.png"; isFile(path)) return ui::Image::fromFile(path, 2);
    if (std::string path = folder + name + ".png"; isFile(path)) return ui::Image::fromFile(path, 1);
    return nullptr;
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

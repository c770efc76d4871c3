#include "chat/support/ChatImageLoading.h"

#include "widgets/ImageDownloader.h"

namespace {
const int kWantedKey = 0;
}

void ChatImageLoading::setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                       std::shared_ptr<ui::Image> placeholder) {
    if (!view) return;
    view->setAssociatedObject(&kWantedKey, std::make_shared<std::string>(url));
    view->setImage(std::move(placeholder));
    std::weak_ptr<ui::ImageView> weak = view;
    ImageDownloader::shared().load(url, {}, [weak, url](std::shared_ptr<ui::Image> image) {
        auto v = weak.lock();
        if (!v || !image) return;
        auto wanted = std::static_pointer_cast<std::string>(v->associatedObject(&kWantedKey));
        if (wanted && *wanted == url) v->setImage(image);
    });
}

/*
 * Ties at most one running load to an image view by attaching a Load object to the view. The
 * object's identity decides whether an arriving picture is still wanted: a newer call or cancel()
 * detaches it, and the late result is then ignored.
 */
#include "widgets/ImageViewLoading.h"

#include "widgets/ImageDownloader.h"

namespace {

// The address of this constant is the key; its value is not used.
const int kLoadKey = 0;

struct Load {
    std::string url;
    ImageDownloader::Token token = 0;
};

}  // namespace

void ImageViewLoading::cancel(const std::shared_ptr<ui::ImageView>& view) {
    if (!view) return;
    if (auto load = std::static_pointer_cast<Load>(view->associatedObject(&kLoadKey))) {
        if (load->token) ImageDownloader::shared().cancel(load->token);
        view->setAssociatedObject(&kLoadKey, nullptr);
    }
}

void ImageViewLoading::setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                       std::shared_ptr<ui::Image> placeholder, Success success, Failure failure) {
    if (!view) return;
    cancel(view);
    view->setImage(std::move(placeholder));
    if (url.empty()) {
        if (failure) failure();
        return;
    }
    auto load = std::make_shared<Load>();
    load->url = url;
    view->setAssociatedObject(&kLoadKey, load);
    // Weak references let the view go away while its load is still running.
    std::weak_ptr<ui::ImageView> weak = view;
    std::weak_ptr<Load> weakLoad = load;
    const auto token = ImageDownloader::shared().load(
        url, {}, [weak, weakLoad, success, failure](std::shared_ptr<ui::Image> image) {
            auto v = weak.lock();
            auto current = weakLoad.lock();
            if (!v || !current || v->associatedObject(&kLoadKey) != current) return;
            // Detached before the callbacks run, so a callback may start a new load on the same
            // view without having it cleared afterwards.
            v->setAssociatedObject(&kLoadKey, nullptr);
            if (image) {
                v->setImage(image);
                if (success) success(image);
            } else if (failure) {
                failure();
            }
        });
    // A cached picture has completed inside load().
    if (auto current = std::static_pointer_cast<Load>(view->associatedObject(&kLoadKey)); current == load)
        load->token = token;
}

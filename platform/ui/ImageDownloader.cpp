/*
 * Records image requests and parks their callbacks without fetching anything; a callback runs when
 * finish() is called for its address, with a picture or null.
 */
#include "ui/ImageDownloader.h"

namespace ui {

ImageDownloader& ImageDownloader::shared() {
    static ImageDownloader downloader;
    return downloader;
}

void ImageDownloader::download(const std::string& url, bool retryFailed, Completion completion) {
    requests.push_back({url, retryFailed});
    waiting_.emplace_back(url, std::move(completion));
}

void ImageDownloader::finish(const std::string& url, std::shared_ptr<Image> image) {
    std::vector<Completion> done;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->first == url) {
            done.push_back(std::move(it->second));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the list is settled: one may call download(), which grows waiting_ and
    // would invalidate the iterators of the loop above.
    for (auto& completion : done)
        if (completion) completion(image, true);
}

void ImageDownloader::reset() {
    requests.clear();
    waiting_.clear();
}

}  // namespace ui

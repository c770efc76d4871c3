#pragma once

#include "ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Stand-in for the image downloader: a download waits until a test finishes it with a
// picture or a failure. Main thread only.
class ImageDownloader {
public:
    using Completion = std::function<void(std::shared_ptr<Image> image, bool finished)>;
    static ImageDownloader& shared();

    void download(const std::string& url, bool retryFailed, Completion completion);

    // ---- tests
    struct Request {
        std::string url;
        bool retryFailed;
    };
    std::vector<Request> requests;
    // Finishes every waiting download of the address; nullptr fails them.
    void finish(const std::string& url, std::shared_ptr<Image> image);
    size_t waitingCount() const { return waiting_.size(); }
    void reset();

private:
    ImageDownloader() = default;
    std::vector<std::pair<std::string, Completion>> waiting_;
};

}  // namespace ui

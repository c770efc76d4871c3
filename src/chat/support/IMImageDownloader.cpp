/*
 * Gets pictures by address from memory, then from the disk cache, and last over HTTP. Callers that
 * ask for the same address during a download share one request through waiting_, and all are
 * called when it ends. setImageWithURL adds the view's side: it notes the wanted address on the
 * view and drops results that arrive for an earlier one.
 */
#include "chat/support/IMImageDownloader.h"

#include "base/DataAdditions.h"
#include "base/net/IMHTTPClient.h"
#include "base/net/IMHTTPReply.h"
#include "foundation/AppFolders.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {
// Only the address of this constant is used, as the key of the associated object; its value does
// not matter.
const int kWantedKey = 0;
}

IMImageDownloader& IMImageDownloader::shared() {
    static IMImageDownloader downloader;
    return downloader;
}

std::string IMImageDownloader::diskPath(const std::string& url) const {
    auto dir = std::filesystem::path(fd::AppFolders::shared().home()) / "Library" / "Caches" / "ImageCache";
    // Hashing gives a file name of fixed length, free of the slashes and other signs an address
    // contains.
    return (dir / DataAdditions::to_md5(url)).string();
}

std::shared_ptr<ui::Image> IMImageDownloader::cachedImage(const std::string& url) {
    auto found = memory_.find(url);
    if (found != memory_.end()) return found->second;
    auto image = ui::Image::fromFile(diskPath(url));
    // A picture found on disk is kept in memory for the next call; a miss is not remembered.
    if (image) memory_[url] = image;
    return image;
}

void IMImageDownloader::imageWithURL(const std::string& url, std::function<void(std::shared_ptr<ui::Image>)> done) {
    // For a cached picture the callback runs before this method returns.
    if (auto image = cachedImage(url)) {
        if (done) done(image);
        return;
    }
    auto& queue = waiting_[url];
    // An empty callback is queued as well, so that a call without one still starts the download.
    queue.push_back(std::move(done));
    // The first caller makes the size 1 and starts the request; a second makes it 2 and only
    // waits.
    if (queue.size() > 1) return;  // already on its way
    auto finish = [url](std::shared_ptr<ui::Image> image) {
        auto& self = shared();
        // The callbacks are moved out and the entry erased before any of them runs, so one that
        // asks for the same address again does not change the list being walked.
        auto callbacks = std::move(self.waiting_[url]);
        self.waiting_.erase(url);
        for (auto& cb : callbacks)
            if (cb) cb(image);
    };
    auto client = IMHTTPClient::initWithURL(url);
    client->setDataType(KdHTTPClient::kData);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [url, finish](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            std::vector<uint8_t> bytes(reply.data.begin(), reply.data.end());
            auto image = ui::Image::fromData(bytes);
            // Only data that decodes to a picture is cached. Otherwise the waiting callers get
            // null, and a later call can try again.
            if (image) {
                auto& self = shared();
                self.memory_[url] = image;
                // With an error code the directory call does not throw, so a failing disk still
                // leaves the picture in memory and the callers served.
                std::error_code ec;
                auto path = std::filesystem::path(self.diskPath(url));
                std::filesystem::create_directories(path.parent_path(), ec);
                std::ofstream(path, std::ios::binary) << reply.data;
            }
            finish(image);
        },
        [finish](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { finish(nullptr); });
}

void IMImageDownloader::setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                        std::shared_ptr<ui::Image> placeholder) {
    if (!view) return;
    // Set before the cache is asked, so that a picture found at once also overrides a download
    // still running for the view's earlier address.
    view->setAssociatedObject(&kWantedKey, std::make_shared<std::string>(url));
    if (auto image = cachedImage(url)) {
        view->setImage(image);
        return;
    }
    view->setImage(std::move(placeholder));
    std::weak_ptr<ui::ImageView> weak = view;
    imageWithURL(url, [weak, url](std::shared_ptr<ui::Image> image) {
        auto v = weak.lock();
        // On failure the placeholder stays in the view.
        if (!v || !image) return;
        auto wanted = std::static_pointer_cast<std::string>(v->associatedObject(&kWantedKey));
        if (wanted && *wanted == url) v->setImage(image);
    });
}

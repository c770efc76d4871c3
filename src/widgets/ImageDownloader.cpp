/*
 * Finds a picture in memory, then on disk, then over HTTP, and stores a fetched one in both
 * caches. The memory cache pairs a map with a list of addresses in order of use; each map entry
 * holds its place in the list, and remember() and forget() keep the two and the byte total in
 * step. A running request is known by its token in tasks_, and a token gone from there tells the
 * failure handler that the load was cancelled.
 */
#include "widgets/ImageDownloader.h"

#include "net/HttpTransport.h"
#include "foundation/NotificationCenter.h"
#include "ui/ApplicationHost.h"

#include "base/DataAdditions.h"
#include "foundation/AppFolders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

ImageDownloader& ImageDownloader::shared() {
    static ImageDownloader downloader;
    return downloader;
}

ImageDownloader::ImageDownloader() {
    // A memory warning empties the memory cache only; files on disk and running requests are left
    // alone.
    memoryWarning_ = fd::NotificationCenter::defaultCenter().observe(
        ui::ApplicationHost::kDidReceiveMemoryWarningNotification, nullptr, [this](const fd::Notification&) {
            clearCache();
        });
}

size_t ImageDownloader::costOf(const ui::Image& image) {
    // Four bytes are counted per pixel, so 1000 by 500 costs 2,000,000. Each side is widened first
    // so the product is not computed in a narrower type.
    return size_t(image.pixelWidth()) * size_t(image.pixelHeight()) * 4;
}

std::shared_ptr<ui::Image> ImageDownloader::cachedImage(const std::string& url) const {
    auto it = cache_.find(url);
    if (it == cache_.end()) return nullptr;
    // splice() moves the node to the most recently used end without copying it, so the iterator
    // kept in the entry stays valid.
    uses_.splice(uses_.end(), uses_, it->second.use);
    return it->second.image;
}

std::string ImageDownloader::diskFolder() const {
    // An empty folder makes diskPath() empty too, and the disk methods then do nothing.
    if (!diskEnabled_) return {};
    std::string caches = fd::AppFolders::shared().caches();
    return caches.empty() ? std::string() : caches + "/images";
}

std::string ImageDownloader::diskPath(const std::string& url) const {
    std::string folder = diskFolder();
    return folder.empty() || url.empty() ? std::string() : folder + "/" + DataAdditions::to_md5(url);
}

std::shared_ptr<ui::Image> ImageDownloader::diskImage(const std::string& url) {
    std::string path = diskPath(url);
    if (path.empty()) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = ui::Image::fromData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!image) {
        // With the bad file gone, the next lookup misses and load() goes to the network.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return nullptr;
    }
    remember(url, image);
    return image;
}

void ImageDownloader::keepOnDisk(const std::string& url, const std::string& bytes) const {
    std::string path = diskPath(url);
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(diskFolder(), ec);
    // Written aside, then renamed, so a reader never sees half a picture.
    std::string temporary = path + ".part" + std::to_string(::getpid());
    {
        // The inner block closes the stream, and so flushes it, before the rename. If the folder
        // could not be created, the write fails here and the method gives up quietly.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size()))) {
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
}

std::shared_ptr<ui::Image> ImageDownloader::imageFromCache(const std::string& url) {
    if (auto image = cachedImage(url)) return image;
    return diskImage(url);
}

void ImageDownloader::clearDiskCache() {
    std::string folder = diskFolder();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

void ImageDownloader::clearCache() {
    cache_.clear();
    uses_.clear();
    cost_ = 0;
}

void ImageDownloader::setMemoryLimit(size_t bytes) {
    limit_ = bytes;
    trimTo(limit_);
}

void ImageDownloader::remember(const std::string& url, const std::shared_ptr<ui::Image>& image) {
    // Dropping an older entry first keeps its cost from being counted twice and its address from
    // being listed twice.
    forget(url);
    size_t cost = costOf(*image);
    // This test must precede the subtraction, which would wrap around in size_t. With a limit of
    // 33,554,432, a picture costing 4,000,000 trims the rest to 29,554,432 before it is added.
    if (cost > limit_) return;
    trimTo(limit_ - cost);
    uses_.push_back(url);
    cache_[url] = {image, cost, std::prev(uses_.end())};
    cost_ += cost;
}

void ImageDownloader::forget(const std::string& url) {
    auto it = cache_.find(url);
    if (it == cache_.end()) return;
    cost_ -= it->second.cost;
    uses_.erase(it->second.use);
    cache_.erase(it);
}

void ImageDownloader::trimTo(size_t bytes) {
    while (cost_ > bytes && !uses_.empty()) {
        std::string oldest = uses_.front();
        forget(oldest);
    }
}

ImageDownloader::Token ImageDownloader::load(const std::string& url, Progress progress, Completion completion) {
    if (auto cached = imageFromCache(url)) {
        if (completion) completion(cached);
        return 0;
    }
    static Token next = 1;
    // Tokens start at 1, which leaves 0 to mean that there is nothing to cancel.
    Token token = next++;
    if (url.empty()) {
        if (completion) completion(nullptr);
        return 0;
    }
    HttpTransport::Handlers handlers;
    handlers.downloadProgress = [progress](int64_t, int64_t received, int64_t expected) {
        if (progress) progress(received, expected);
    };
    handlers.completion = [this, token, url, completion](const URLResponse& response, const std::string& body) {
        tasks_.erase(token);
        std::shared_ptr<ui::Image> image;
        // A status outside 200 to 299, or a body that does not decode, completes with nullptr and
        // stores nothing.
        if (response.statusCode >= 200 && response.statusCode < 300)
            image = ui::Image::fromData(std::vector<uint8_t>(body.begin(), body.end()));
        if (image) {
            remember(url, image);
            keepOnDisk(url, body);
        }
        if (completion) completion(image);
    };
    handlers.failure = [this, token, completion](const HttpError&) {
        bool cancelled = !tasks_.count(token);
        tasks_.erase(token);
        if (!cancelled && completion) completion(nullptr);
    };
    URLRequest request(url);
    request.timeoutInterval = 60;
    // The handlers look for the token in tasks_, so they must not run before this assignment is
    // done.
    tasks_[token] = HttpTransport::shared().start(request, std::move(handlers));
    return token;
}

void ImageDownloader::cancel(Token token) {
    auto it = tasks_.find(token);
    if (it == tasks_.end()) return;
    uint64_t task = it->second;
    // The token goes before the transport is told, so a failure reported for the cancelled task
    // finds it missing and skips the completion.
    tasks_.erase(it);
    HttpTransport::shared().cancel(task);
}

void ImageDownloader::prefetch(const std::string& url) { load(url, {}, {}); }

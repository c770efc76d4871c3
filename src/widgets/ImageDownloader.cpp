#include "widgets/ImageDownloader.h"

#include "base/net/HttpTransport.h"

ImageDownloader& ImageDownloader::shared() {
    static ImageDownloader downloader;
    return downloader;
}

std::shared_ptr<ui::Image> ImageDownloader::cachedImage(const std::string& url) const {
    auto it = cache_.find(url);
    return it == cache_.end() ? nullptr : it->second;
}

void ImageDownloader::clearCache() { cache_.clear(); }

ImageDownloader::Token ImageDownloader::load(const std::string& url, Progress progress, Completion completion) {
    if (auto cached = cachedImage(url)) {
        if (completion) completion(cached);
        return 0;
    }
    static Token next = 1;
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
        if (response.statusCode >= 200 && response.statusCode < 300)
            image = ui::Image::fromData(std::vector<uint8_t>(body.begin(), body.end()));
        if (image) cache_[url] = image;
        if (completion) completion(image);
    };
    handlers.failure = [this, token, completion](const HttpError&) {
        bool cancelled = !tasks_.count(token);
        tasks_.erase(token);
        if (!cancelled && completion) completion(nullptr);
    };
    URLRequest request(url);
    request.timeoutInterval = 60;
    tasks_[token] = HttpTransport::shared().start(request, std::move(handlers));
    return token;
}

void ImageDownloader::cancel(Token token) {
    auto it = tasks_.find(token);
    if (it == tasks_.end()) return;
    uint64_t task = it->second;
    tasks_.erase(it);
    HttpTransport::shared().cancel(task);
}

void ImageDownloader::prefetch(const std::string& url) { load(url, {}, {}); }

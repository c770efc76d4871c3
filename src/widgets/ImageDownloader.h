#pragma once

#include "ui/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Loads pictures by address over HTTP(S) through the process's transport, keeps the decoded
// ones in memory and reports progress and the end on the main run loop. A failed address is
// tried again on the next request.
class ImageDownloader {
public:
    using Progress = std::function<void(int64_t received, int64_t expected)>;
    using Completion = std::function<void(std::shared_ptr<ui::Image>)>;  // nullptr: no picture
    using Token = uint64_t;

    static ImageDownloader& shared();

    // A cached picture completes at once (inside the call); 0 is returned then.
    Token load(const std::string& url, Progress progress, Completion completion);
    void cancel(Token token);
    std::shared_ptr<ui::Image> cachedImage(const std::string& url) const;
    // Loads into the cache only.
    void prefetch(const std::string& url);
    void clearCache();
    size_t pendingCount() const { return tasks_.size(); }

private:
    std::map<std::string, std::shared_ptr<ui::Image>> cache_;
    std::map<Token, uint64_t> tasks_;
};

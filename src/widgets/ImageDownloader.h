#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Image.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

// Loads pictures by address: from memory, else from the disk cache (the cache folder's
// "images", one file per address), else over HTTP(S) through the process's transport, keeping
// what it fetched in both; reports progress and the end on the main run loop. A failed address
// is tried again on the next request; a cached file that no longer decodes is removed. The memory cache holds at most memoryLimit() bytes of
// decoded pixels, dropping the least recently used first, and is emptied on the platform's
// memory warning.
class ImageDownloader {
public:
    using Progress = std::function<void(int64_t received, int64_t expected)>;
    using Completion = std::function<void(std::shared_ptr<ui::Image>)>;  // nullptr: no picture
    using Token = uint64_t;
    static constexpr size_t kDefaultMemoryLimit = size_t(32) << 20;

    static ImageDownloader& shared();
    ImageDownloader();

    // A cached picture completes at once (inside the call); 0 is returned then.
    Token load(const std::string& url, Progress progress, Completion completion);
    void cancel(Token token);
    // From memory only; counts as a use of the picture.
    std::shared_ptr<ui::Image> cachedImage(const std::string& url) const;
    // From memory, else from the disk cache (then kept in memory too).
    std::shared_ptr<ui::Image> imageFromCache(const std::string& url);
    // The disk layer (on by default) and its folder ("" while off).
    void setDiskCacheEnabled(bool enabled) { diskEnabled_ = enabled; }
    std::string diskPath(const std::string& url) const;
    void clearDiskCache();
    // Loads into the cache only.
    void prefetch(const std::string& url);
    void clearCache();
    size_t pendingCount() const { return tasks_.size(); }

    // Bytes of decoded pixels the memory cache may hold; lowering it lets go at once. A picture
    // larger than the whole limit is handed over but not kept.
    void setMemoryLimit(size_t bytes);
    size_t memoryLimit() const { return limit_; }
    // Bytes held now.
    size_t memoryCost() const { return cost_; }
    static size_t costOf(const ui::Image& image);

private:
    // Keeps a decoded picture as the most recently used, within the limit.
    void remember(const std::string& url, const std::shared_ptr<ui::Image>& image);
    void forget(const std::string& url);
    void trimTo(size_t bytes);
    std::shared_ptr<ui::Image> diskImage(const std::string& url);
    void keepOnDisk(const std::string& url, const std::string& bytes) const;
    std::string diskFolder() const;

    struct Kept {
        std::shared_ptr<ui::Image> image;
        size_t cost = 0;
        std::list<std::string>::iterator use;
    };
    // Addresses from the least to the most recently used; read lookups reorder it.
    mutable std::list<std::string> uses_;
    std::map<std::string, Kept> cache_;
    size_t cost_ = 0;
    size_t limit_ = kDefaultMemoryLimit;
    std::map<Token, uint64_t> tasks_;
    fd::ObserverToken memoryWarning_;
    bool diskEnabled_ = true;
};

/*
 * Records the URLs whose cached responses are to be removed, in call order, with one mutex
 * guarding the list between threads.
 */
#include "ui/URLCache.h"

namespace ui {

URLCache& URLCache::shared() {
    static URLCache cache;
    return cache;
}

void URLCache::removeCachedResponseForRequest(const std::string& url) {
    std::lock_guard lock(mutex_);
    removals_.push_back(url);
}

std::vector<std::string> URLCache::removals() const {
    std::lock_guard lock(mutex_);
    return removals_;
}

void URLCache::clear() {
    std::lock_guard lock(mutex_);
    removals_.clear();
}

}  // namespace ui

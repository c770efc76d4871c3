#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace ui {

// The shared cache of web responses. The stand-in keeps no responses; it records the removals
// the app asks for, so a test can see that a page was asked for afresh.
class URLCache {
public:
    static URLCache& shared();

    void removeCachedResponseForRequest(const std::string& url);
    // The addresses removed so far, oldest first.
    std::vector<std::string> removals() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> removals_;
};

}  // namespace ui

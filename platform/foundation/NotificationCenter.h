#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fd {

struct Notification {
    std::string name;
    const void* object = nullptr;
    Value userInfo;
};

// Delivers notifications synchronously on the posting thread, to observers in registration
// order. An observer matches by name (empty = every name) and object (nullptr = any sender).
// Registration and removal are thread-safe and may happen during a post: an observer removed
// before its turn is not called, one added during a post first hears the next post.
// Removal does not wait for a delivery already running on another thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    ObserverId addObserver(const std::string& name, const void* object, Callback callback);
    // The same, removed when the token goes.
    [[nodiscard]] ObserverToken observe(const std::string& name, const void* object, Callback callback);
    void removeObserver(ObserverId id);

    void post(const std::string& name, const void* object = nullptr, Value userInfo = {});
    void post(const Notification& notification);

    size_t observerCount() const;

private:
    struct Entry;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverId nextId_ = 1;
};

}  // namespace fd

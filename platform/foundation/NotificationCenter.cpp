/*
 * Keeps observers in registration order and calls the matching ones on the posting thread. post()
 * collects matches under the mutex and calls them after releasing it, so callbacks may post, add
 * or remove observers without deadlock. Shared entries and their active flag keep that snapshot
 * valid while the list changes.
 */
#include "foundation/NotificationCenter.h"

#include <atomic>

namespace fd {

struct NotificationCenter::Entry {
    ObserverId id;
    std::string name;
    const void* object;
    Callback callback;
    // Cleared on removal, so a post that has already collected this entry skips it.
    std::atomic<bool> active{true};
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter;  // outlives static destructors
    return *center;
}

ObserverId NotificationCenter::addObserver(const std::string& name, const void* object, Callback callback)
{
    // Ids start at 1, which leaves 0 to mean that nothing was registered; observe() turns it into
    // an empty token.
    if (!callback)
        return 0;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->object = object;
    entry->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    entry->id = nextId_++;
    entries_.push_back(entry);
    return entry->id;
}

ObserverToken NotificationCenter::observe(const std::string& name, const void* object, Callback callback)
{
    const ObserverId id = addObserver(name, object, std::move(callback));
    return id ? ObserverToken(*this, id) : ObserverToken();
}

void NotificationCenter::removeObserver(ObserverId id)
{
    // Destroying a callback can destroy what it captured, such as an ObserverToken that calls back
    // into this center. Under the lock that would deadlock.
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                removed = *it;
                removed->active = false;
                entries_.erase(it);
                break;
            }
        }
    }
    // `removed` may own the last copy of the callback; it goes outside the lock.
}

void NotificationCenter::post(const std::string& name, const void* object, Value userInfo)
{
    post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification)
{
    // The shared pointers keep each callback alive through its call even if it removes itself.
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if ((entry->name.empty() || entry->name == notification.name) &&
                (!entry->object || entry->object == notification.object))
                matching.push_back(entry);
        }
    }
    for (const auto& entry : matching) {
        // Checked just before each call, not while collecting, so an earlier callback in this post
        // can still cancel a later one.
        if (entry->active.load())
            entry->callback(notification);
    }
}

size_t NotificationCenter::observerCount() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace fd

/*
 * Schedules functions on timers and keeps a registry, keyed by target address, through which they
 * can be cancelled or counted. The registry holds its timers weakly, so it does not keep them
 * alive. When a timer fires, its entry is removed first and then the function runs, with the
 * registry's mutex free so that it may schedule or cancel again.
 */
#include "foundation/DelayedCall.h"

#include "foundation/Timer.h"

#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace fd {

namespace {

struct Pending {
    std::string key;
    std::weak_ptr<Timer> timer;
};

struct Registry {
    std::mutex mutex;
    std::multimap<const void*, Pending> pending;
};

Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// Matches by timer rather than key, because one target may have several calls under the same key.
void forget(const void* target, const Timer* timer)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto [begin, end] = r.pending.equal_range(target);
    for (auto it = begin; it != end; ++it) {
        if (it->second.timer.lock().get() == timer) {
            r.pending.erase(it);
            return;
        }
    }
}

void cancel(const void* target, const std::string* key)
{
    std::vector<std::shared_ptr<Timer>> timers;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto [begin, end] = r.pending.equal_range(target);
        for (auto it = begin; it != end;) {
            // A null key matches every entry of the target; an empty key matches just those
            // scheduled without a key or with an empty one.
            if (!key || it->second.key == *key) {
                if (auto t = it->second.timer.lock())
                    timers.push_back(std::move(t));
                it = r.pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Done after the lock is released, so whatever invalidating sets off can use the registry
    // without deadlocking.
    for (auto& t : timers)
        t->invalidate();
}

}  // namespace

void performAfterDelay(const void* target, const std::string& key, double delay, std::function<void()> fn)
{
    auto& r = registry();
    // Registered under the lock so a cancel cannot slip between scheduling and recording.
    std::lock_guard lock(r.mutex);
    // Entries whose timer is gone (dropped with the loop's timers) are pruned here.
    auto [begin, end] = r.pending.equal_range(target);
    for (auto it = begin; it != end;)
        it = it->second.timer.expired() ? r.pending.erase(it) : std::next(it);
    auto timer = Timer::scheduled(delay, false, [target, fn = std::move(fn)](Timer& self) {
        // If the timer fires on another thread at once, forget waits for the lock held by
        // performAfterDelay and so finds the entry recorded.
        forget(target, &self);
        fn();
    });
    r.pending.emplace(target, Pending{key, timer});
}

void performAfterDelay(const void* target, double delay, std::function<void()> fn)
{
    performAfterDelay(target, std::string(), delay, std::move(fn));
}

void cancelPreviousPerformRequests(const void* target)
{
    cancel(target, nullptr);
}

void cancelPreviousPerformRequests(const void* target, const std::string& key)
{
    cancel(target, &key);
}

size_t pendingPerformRequests(const void* target)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    size_t n = 0;
    auto [begin, end] = r.pending.equal_range(target);
    for (auto it = begin; it != end; ++it) {
        if (auto t = it->second.timer.lock(); t && t->isValid())
            ++n;
    }
    return n;
}

}  // namespace fd

#pragma once

#include <functional>
#include <string>

namespace fd {

// Calls fn on the main run loop after `delay` seconds (a Default-mode timer, so it waits while
// a scroll view tracks). `target` only groups calls for cancellation; it is never dereferenced.
void performAfterDelay(const void* target, double delay, std::function<void()> fn);
// The same, tagged with a key (the action's name) that can be cancelled on its own.
void performAfterDelay(const void* target, const std::string& key, double delay, std::function<void()> fn);

// Cancels every pending delayed call for target (safe from inside one of them).
void cancelPreviousPerformRequests(const void* target);
// Cancels the pending delayed calls for target that carry this key.
void cancelPreviousPerformRequests(const void* target, const std::string& key);

// Number of delayed calls still pending for target.
size_t pendingPerformRequests(const void* target);

}  // namespace fd

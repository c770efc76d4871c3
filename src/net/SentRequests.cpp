/*
 * Keeps a process-wide, mutex-guarded table of listeners, numbered from 1 in order of
 * registration, and calls them in that order for each request told.
 */
#include "net/SentRequests.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Told {
    std::mutex mutex;
    SentRequests::ListenerId last = 0;
    std::map<SentRequests::ListenerId, std::shared_ptr<const SentRequests::Listener>> listeners;
};

Told& told() {
    static Told instance;
    return instance;
}

}  // namespace

SentRequests::ListenerId SentRequests::listen(Listener listener) {
    auto held = std::make_shared<const Listener>(std::move(listener));
    std::lock_guard lock(told().mutex);
    told().listeners.emplace(++told().last, std::move(held));
    return told().last;
}

void SentRequests::stopListening(ListenerId id) {
    std::lock_guard lock(told().mutex);
    told().listeners.erase(id);
}

void SentRequests::tell(const std::string& method, const std::string& url) {
    // The listeners are copied under the lock and called after it is released, so one may call
    // listen() or stopListening() without deadlock. The shared pointers keep a listener alive if
    // it is removed meanwhile.
    std::vector<std::shared_ptr<const Listener>> now;
    {
        std::lock_guard lock(told().mutex);
        for (const auto& [id, listener] : told().listeners) now.push_back(listener);
    }
    for (const auto& listener : now)
        if (*listener) (*listener)(method, url);
}

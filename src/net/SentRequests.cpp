#include "net/SentRequests.h"

#include <memory>
#include <mutex>

namespace {

struct Told {
    std::mutex mutex;
    std::shared_ptr<const SentRequests::Listener> listener;
};

Told& told() {
    static Told instance;
    return instance;
}

}  // namespace

void SentRequests::setListener(Listener listener) {
    auto held = listener ? std::make_shared<const Listener>(std::move(listener)) : nullptr;
    std::lock_guard lock(told().mutex);
    told().listener = std::move(held);
}

void SentRequests::tell(const std::string& method, const std::string& url) {
    std::shared_ptr<const Listener> listener;
    {
        std::lock_guard lock(told().mutex);
        listener = told().listener;
    }
    if (listener) (*listener)(method, url);
}

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fd {

using ObservationId = uint64_t;  // 0 = none

// A value that tells its observers the old and new value on every set (also when equal).
// Lives on one thread. Observers removed during a notification are not called after.
template <class T>
class Observable {
public:
    using Callback = std::function<void(const T& oldValue, const T& newValue)>;

    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}

    const T& get() const { return value_; }

    void set(T value)
    {
        T old = std::exchange(value_, std::move(value));
        const T current = value_;  // stays put if an observer sets again
        auto snapshot = observers_;
        for (const auto& entry : snapshot) {
            if (entry->active)
                entry->callback(old, current);
        }
    }

    ObservationId observe(Callback callback)
    {
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(callback), true});
        observers_.push_back(entry);
        return entry->id;
    }

    void unobserve(ObservationId id)
    {
        for (auto it = observers_.begin(); it != observers_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                observers_.erase(it);
                return;
            }
        }
    }

    size_t observerCount() const { return observers_.size(); }

private:
    struct Entry {
        ObservationId id;
        Callback callback;
        bool active;
    };
    T value_{};
    std::vector<std::shared_ptr<Entry>> observers_;
    ObservationId nextId_ = 1;
};

}  // namespace fd

#pragma once

#include <cstdint>

namespace fd {

class NotificationCenter;
using ObserverId = uint64_t;  // 0 = none

// Removes a notification observer when it goes out of scope. Move-only. It must not outlive
// its centre (the default centre lives for the whole process).
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(NotificationCenter& center, ObserverId id) : center_(&center), id_(id) {}
    ~ObserverToken();

    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    // Removes the observer now.
    void reset();
    // Keeps the observer registered and forgets it.
    ObserverId release();

    ObserverId id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    NotificationCenter* center_ = nullptr;
    ObserverId id_ = 0;
};

}  // namespace fd

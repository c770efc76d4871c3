#pragma once

#include <string>

namespace tessel {

// The hold one running `tessel` has on its home, so that a second one on the same home stops
// before it writes anything: an exclusive flock on the file kLockFile in the home, which names
// the holder's process id. The lock goes with the process (a crash leaves nothing held).
class HomeLock {
public:
    static constexpr const char* kLockFile = "tessel.lock";

    // Takes the lock on `home` (a folder that exists). Nothing held, and why, when another
    // process holds it, the home cannot be written, or the lock cannot be taken.
    static HomeLock take(const std::string& home, std::string& error);

    HomeLock() = default;
    ~HomeLock();
    HomeLock(HomeLock&& other) noexcept;
    HomeLock& operator=(HomeLock&& other) noexcept;
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit HomeLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tessel

/*
 * Turns a descriptor's bytes into lines: reads append to one buffer, from a run-loop callback or
 * directly when there is no watch, and lines are cut from its front.
 */
#include "scenario/LineSource.h"

#include <unistd.h>

#include <cerrno>

namespace scenario {

namespace {
constexpr double kForever = 1e9;
}  // namespace

LineSource::LineSource(int fd) : fd_(fd) {
    // A regular file cannot be watched; it is always ready, so it is read as it is asked for.
    watch_ = fd::RunLoop::main().watchFd(fd_, fd::FdEvents::Read, [this](fd::FdEvents) { readAvailable(); });
}

LineSource::~LineSource() {
    if (watch_) fd::RunLoop::main().unwatchFd(watch_);
}

void LineSource::readAvailable() {
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
        buffer_.append(buf, size_t(n));
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    ended_ = true;
    // At end of input a descriptor stays readable, so a kept watch would go on firing; zero also
    // stops the destructor unwatching twice.
    if (watch_) {
        fd::RunLoop::main().unwatchFd(watch_);
        watch_ = 0;
    }
}

std::optional<std::string> LineSource::takeLine() {
    size_t nl = buffer_.find('\n');
    if (nl == std::string::npos) {
        if (!ended_ || buffer_.empty()) return std::nullopt;
        nl = buffer_.size();  // the last line may have no newline
    }
    std::string line = buffer_.substr(0, nl);
    // With "ab\ncd" at the end of input, the first call erases 3 bytes, the second just the 2
    // left.
    buffer_.erase(0, std::min(buffer_.size(), nl + 1));
    return line;
}

std::optional<std::string> LineSource::next(const std::function<bool()>& giveUp) {
    for (;;) {
        // Buffered lines go out first, even once the input has ended or `giveUp` holds.
        if (auto line = takeLine()) return line;
        if (ended_ || giveUp()) return std::nullopt;
        if (!watch_) {
            readAvailable();
            continue;
        }
        fd::RunLoop::main().runUntil([&] { return ended_ || giveUp() || buffer_.find('\n') != std::string::npos; },
                                     kForever);
    }
}

}  // namespace scenario

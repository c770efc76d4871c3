#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace peer {

// What the request bodies the local peers are reading or holding may take together. Room is
// granted as a body's bytes arrive, never for what a client only declares; once nothing is held
// after a burst, the freed memory goes back to the system. Thread-safe.
class BodyBudget {
public:
    static constexpr size_t kDefaultBytes = 64 * 1024 * 1024;

    explicit BodyBudget(size_t bytes = kDefaultBytes) : limit_(bytes) {
#if defined(__GLIBC__)
        // Buffers of 1 MiB and more come straight from the system and go back to it when freed.
        // The C library otherwise raises that bound to the size of each such buffer freed, so
        // later bodies are carved from the per-thread arenas, whose tops malloc_trim leaves held.
        static const bool fixed = mallopt(M_MMAP_THRESHOLD, kSystemBufferBytes) == 1;
        (void)fixed;
#endif
    }
    BodyBudget(const BodyBudget&) = delete;
    BodyBudget& operator=(const BodyBudget&) = delete;

    // Takes `bytes` more; false (nothing taken) when that would pass the limit.
    bool take(size_t bytes) {
        std::lock_guard lock(mutex_);
        if (bytes > limit_ - held_) return false;
        held_ += bytes;
        sinceTrim_ += bytes;
        peak_ = std::max(peak_, held_);
        return true;
    }

    void give(size_t bytes) {
        bool trim = false;
        {
            std::lock_guard lock(mutex_);
            held_ -= std::min(bytes, held_);
            trim = held_ == 0 && sinceTrim_ >= kTrimAfterBytes;
            if (trim) sinceTrim_ = 0;
        }
#if defined(__GLIBC__)
        // Freed bodies otherwise stay with the allocator's arenas, one per thread that held them.
        if (trim) malloc_trim(0);
#else
        (void)trim;
#endif
    }

    size_t limit() const { return limit_; }
    size_t held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    size_t peak() const {
        std::lock_guard lock(mutex_);
        return peak_;
    }

private:
    static constexpr size_t kTrimAfterBytes = 1024 * 1024;
    static constexpr int kSystemBufferBytes = 1024 * 1024;

    const size_t limit_;
    mutable std::mutex mutex_;
    size_t held_ = 0;
    size_t peak_ = 0;
    size_t sinceTrim_ = 0;
};

}  // namespace peer

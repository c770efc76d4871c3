#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace peer {

// What the requests the local peers are reading or holding may take together: their heads, bodies
// and what parsing them costs. A body is admitted by taking the room it needs to end (its declared
// length) before it is read, and keeps it until it is answered, so bodies admitted finish and
// newcomers are refused at once while the room is spoken for. An eighth more is kept back for
// requests of at most kSmallBytes in all (a login, a chat picture), so bodies of the largest size
// filling the rest never lock a person out. Once nothing is held after a burst, the freed memory
// goes back to the system. Thread-safe.
class BodyBudget {
public:
    static constexpr size_t kDefaultBytes = 64 * 1024 * 1024;
    static constexpr size_t kSmallBytes = 1024 * 1024;

    explicit BodyBudget(size_t bytes = kDefaultBytes) : limit_(bytes), smallShare_(bytes / 8) {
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

    // Takes `bytes` more for a request that then holds `whole` bytes in all; false (nothing taken)
    // when that would pass the limit, or the limit and the small share for a small request.
    bool take(size_t bytes, size_t whole) {
        std::lock_guard lock(mutex_);
        const size_t ceiling = whole <= kSmallBytes ? limit_ + smallShare_ : limit_;
        if (held_ > ceiling || bytes > ceiling - held_) return false;
        held_ += bytes;
        sinceTrim_ += bytes;
        sinceSettle_ += bytes;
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

    // Once no connection is open: gives the freed memory back to the system when more than 1 MiB
    // was taken since the last time, so what a connection frees after its body (a TLS session's
    // buffers) goes back too.
    void settle() {
        bool trim = false;
        {
            std::lock_guard lock(mutex_);
            trim = held_ == 0 && sinceSettle_ >= kTrimAfterBytes;
            if (trim) sinceSettle_ = 0;
        }
#if defined(__GLIBC__)
        if (trim) malloc_trim(0);
#else
        (void)trim;
#endif
    }

    // Bodies of any size may hold `limit` together; small requests `smallShare` more.
    size_t limit() const { return limit_; }
    size_t smallShare() const { return smallShare_; }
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
    const size_t smallShare_;
    mutable std::mutex mutex_;
    size_t held_ = 0;
    size_t peak_ = 0;
    size_t sinceTrim_ = 0;
    size_t sinceSettle_ = 0;
};

}  // namespace peer

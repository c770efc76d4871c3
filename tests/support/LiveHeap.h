#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSEL_LIVE_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSEL_LIVE_HEAP_FROM_SANITIZER 1
#endif

#if defined(TESSEL_LIVE_HEAP_FROM_SANITIZER)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

// The bytes the process's allocations hold now (what the allocator keeps for later, or holds back
// under the address sanitizer, left out), so a memory bound does not hang on the allocator.
inline size_t liveHeapBytes() {
#if defined(TESSEL_LIVE_HEAP_FROM_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The most liveHeapBytes() read while the object lives, sampled every millisecond or so.
class LiveHeapPeak {
public:
    LiveHeapPeak() : peak_(liveHeapBytes()), thread_([this] {
        while (!stop_) {
            const size_t now = liveHeapBytes();
            size_t seen = peak_;
            while (now > seen && !peak_.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }) {}
    ~LiveHeapPeak() { stop(); }
    LiveHeapPeak(const LiveHeapPeak&) = delete;
    LiveHeapPeak& operator=(const LiveHeapPeak&) = delete;

    size_t stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_;
    }

private:
    std::atomic<size_t> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

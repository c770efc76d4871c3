#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fd {

class Timer;

// The run loop's pending timers of one mode: a four-ary min-heap on (due date, scheduling
// sequence), so equal due dates fire in scheduling order. Each timer keeps a slot number whose
// heap position the heap tracks in a compact table (moving entries never touches the timers
// themselves), so removing one is O(log n) and releases it at once. Holds the timers it
// contains. Not locked: the run loop calls it under its own lock.
class TimerHeap {
public:
    struct Entry {
        double due;
        uint64_t sequence;
        uint32_t slot;
        std::shared_ptr<Timer> timer;
    };

    // Adds a timer by its due_ and sequence_.
    void push(std::shared_ptr<Timer> timer);
    // The earliest entry; null when empty.
    const Entry* top() const { return entries_.empty() ? nullptr : &entries_.front(); }
    std::shared_ptr<Timer> pop();
    // Removes a timer this heap holds.
    void remove(Timer& timer);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Every timer, leaving the heap empty.
    std::vector<std::shared_ptr<Timer>> takeAll();

    static bool earlier(const Entry& a, const Entry& b)
    {
        return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
    }

private:
    void place(size_t index, Entry entry);
    void siftUp(size_t index, Entry entry);
    void siftDown(size_t index, Entry entry);
    std::shared_ptr<Timer> removeAt(size_t index);

    std::vector<Entry> entries_;
    std::vector<uint32_t> positions_;  // slot -> index in entries_
    std::vector<uint32_t> freeSlots_;
};

}  // namespace fd

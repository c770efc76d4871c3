#include "foundation/TimerHeap.h"

#include "foundation/Timer.h"

namespace fd {

namespace {
// Four children per node: half the depth of a binary heap, so a pop moves (and re-indexes)
// half as many timers, and the children share two cache lines.
constexpr size_t kArity = 4;
}  // namespace

void TimerHeap::place(size_t index, Entry entry)
{
    positions_[entry.slot] = uint32_t(index);
    entries_[index] = std::move(entry);
}

// Moves the hole at `index` up until `entry` fits there.
void TimerHeap::siftUp(size_t index, Entry entry)
{
    while (index > 0) {
        const size_t parent = (index - 1) / kArity;
        if (!earlier(entry, entries_[parent]))
            break;
        place(index, std::move(entries_[parent]));
        index = parent;
    }
    place(index, std::move(entry));
}

void TimerHeap::siftDown(size_t index, Entry entry)
{
    const size_t count = entries_.size();
    for (;;) {
        const size_t first = kArity * index + 1;
        if (first >= count)
            break;
        size_t child = first;
        for (size_t other = first + 1; other < first + kArity && other < count; ++other) {
            if (earlier(entries_[other], entries_[child]))
                child = other;
        }
        if (!earlier(entries_[child], entry))
            break;
        place(index, std::move(entries_[child]));
        index = child;
    }
    place(index, std::move(entry));
}

void TimerHeap::push(std::shared_ptr<Timer> timer)
{
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(positions_.size());
        positions_.push_back(0);
    }
    timer->heapSlot_ = slot;
    Entry entry{timer->due_, timer->sequence_, slot, std::move(timer)};
    entries_.emplace_back();
    siftUp(entries_.size() - 1, std::move(entry));
}

std::shared_ptr<Timer> TimerHeap::removeAt(size_t index)
{
    std::shared_ptr<Timer> removed = std::move(entries_[index].timer);
    freeSlots_.push_back(entries_[index].slot);
    Entry last = std::move(entries_.back());
    entries_.pop_back();
    if (index < entries_.size()) {
        if (index > 0 && earlier(last, entries_[(index - 1) / kArity]))
            siftUp(index, std::move(last));
        else
            siftDown(index, std::move(last));
    }
    return removed;
}

std::shared_ptr<Timer> TimerHeap::pop()
{
    return removeAt(0);
}

void TimerHeap::remove(Timer& timer)
{
    if (timer.heapSlot_ >= positions_.size())
        return;
    const size_t index = positions_[timer.heapSlot_];
    if (index < entries_.size() && entries_[index].timer.get() == &timer)
        removeAt(index);
}

std::vector<std::shared_ptr<Timer>> TimerHeap::takeAll()
{
    std::vector<std::shared_ptr<Timer>> all;
    all.reserve(entries_.size());
    for (auto& entry : entries_)
        all.push_back(std::move(entry.timer));
    entries_.clear();
    positions_.clear();
    freeSlots_.clear();
    return all;
}

}  // namespace fd

/*
 * Keeps byte files under a fixed set of kinds and keys, within one byte limit, with a single mutex
 * over the map, the running total and the store pointer. Before keepIn the bytes sit in each
 * entry's `held`; afterwards an entry is normally a size and an age, and read fetches the bytes
 * from the store. add charges the total, and when the limit stands in the way makeRoom removes old
 * files, which needs both a store and the callback set by makeRoomBy.
 */
#include "peers/http/store/KeptFiles.h"

#include "peers/http/store/PeerStore.h"

#include <algorithm>
#include <tuple>

namespace peer {

KeptFiles::KeptFiles(std::vector<std::string> kinds, size_t maxBytes) : maxBytes_(maxBytes) {
    for (auto& kind : kinds) files_[std::move(kind)];
}

bool KeptFiles::add(const std::string& kind, const std::string& key, std::string bytes,
                    std::vector<std::pair<std::string, std::string>>* freed) {
    std::lock_guard lock(mutex_);
    auto files = files_.find(kind);
    if (files == files_.end()) return false;
    if (files->second.count(key)) return true;
    // What a store held may already pass a limit since lowered.
    if ((bytes_ > maxBytes_ || bytes.size() > maxBytes_ - bytes_) && !makeRoom(bytes.size(), freed)) return false;
    // The counter is raised before use, so an added file has at least 1 and sorts after the 0 of
    // those keepIn finds. The size is taken before the bytes may be moved away.
    File file{bytes.size(), ++adds_, std::nullopt};
    if (!store_)
        file.held = std::move(bytes);
    else if (!store_->write(kind, key, bytes))
        return false;
    bytes_ += file.size;
    files->second.emplace(key, std::move(file));
    return true;
}

// Called with the mutex held, and so is mayFree_, which must not call back into this object.
bool KeptFiles::makeRoom(size_t needed, std::vector<std::pair<std::string, std::string>>* freed) {
    if (!store_ || !mayFree_ || needed > maxBytes_) return false;
    // Oldest first.
    std::vector<std::tuple<uint64_t, std::string, std::string>> order;
    for (const auto& [kind, files] : files_)
        for (const auto& [key, file] : files) order.emplace_back(file.added, key, kind);
    // Tuples compare by add number, then key, then kind. They are copies, so the loop may erase
    // from the map.
    std::sort(order.begin(), order.end());
    for (const auto& [added, key, kind] : order) {
        // Compared by subtraction so the sum cannot overflow. With a limit of 100, 90 kept and 30
        // needed, freeing 15 leaves 75 and room for 25, so one more file goes.
        if (bytes_ <= maxBytes_ && needed <= maxBytes_ - bytes_) break;
        if (!mayFree_(*store_, kind, key) || !store_->remove(kind, key)) continue;
        auto& files = files_[kind];
        bytes_ -= files[key].size;
        files.erase(key);
        if (freed) freed->emplace_back(kind, key);
    }
    return bytes_ <= maxBytes_ && needed <= maxBytes_ - bytes_;
}

void KeptFiles::makeRoomBy(std::function<bool(PeerStore&, const std::string&, const std::string&)> mayFree) {
    std::lock_guard lock(mutex_);
    mayFree_ = std::move(mayFree);
}

size_t KeptFiles::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::optional<std::string> KeptFiles::read(const std::string& kind, const std::string& key) const {
    std::shared_ptr<PeerStore> store;
    {
        std::lock_guard lock(mutex_);
        auto files = files_.find(kind);
        if (files == files_.end()) return std::nullopt;
        auto found = files->second.find(key);
        if (found == files->second.end()) return std::nullopt;
        if (found->second.held) return found->second.held;
        // The copied pointer keeps the store alive after the lock is released.
        store = store_;
    }
    // Read without the lock: a file may be many megabytes.
    return store ? store->read(kind, key) : std::nullopt;
}

std::vector<std::string> KeptFiles::keys(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (auto files = files_.find(kind); files != files_.end())
        for (const auto& [key, file] : files->second) out.push_back(key);
    return out;
}

std::vector<std::pair<std::string, size_t>> KeptFiles::sizes(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, size_t>> out;
    if (auto files = files_.find(kind); files != files_.end())
        for (const auto& [key, file] : files->second) out.emplace_back(key, file.size);
    return out;
}

void KeptFiles::keepIn(std::shared_ptr<PeerStore> store, const std::function<bool(const std::string& key)>& accepts) {
    if (!store) return;
    std::lock_guard lock(mutex_);
    store_ = std::move(store);
    for (auto& [kind, files] : files_) {
        std::map<std::string, size_t> stored;
        for (const auto& [key, size] : store_->sizes(kind)) stored[key] = size;
        for (auto& [key, file] : files) {
            if (!file.held) continue;
            if (auto at = stored.find(key); at != stored.end()) {
                // The store's copy wins, so the total takes its size: 500 in all with 120 held and
                // 80 stored becomes 460.
                bytes_ = bytes_ - file.size + at->second;
                file.size = at->second;
                file.held.reset();
            } else if (store_->write(kind, key, *file.held)) {
                // A file the store refuses keeps its bytes in memory, and read goes on serving
                // them from there.
                file.held.reset();
            }
        }
        for (const auto& [key, size] : stored) {
            if (files.count(key) || !accepts(key)) continue;
            // The new entry's `added` stays 0. The limit is not checked here, so the total may
            // pass it until add frees room.
            files[key].size = size;
            bytes_ += size;
        }
    }
}

}  // namespace peer

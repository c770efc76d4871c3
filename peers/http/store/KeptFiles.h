#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

class PeerStore;

// Files of bytes the peers were given, each under one of a few kinds (the store's record kinds)
// and a key, within a limit of bytes for all of them together. Held in memory until given a
// store; from then on their bytes are in its file, only their keys and sizes in memory, and each
// file asked for is read from the file. Thread-safe.
class KeptFiles {
public:
    KeptFiles(std::vector<std::string> kinds, size_t maxBytes);

    // Keeps the bytes; false when they would pass the limit, the kind is not one of these or the
    // store refused them, and nothing is kept then. A key already kept keeps its first bytes.
    // Past the limit, with a store and makeRoomBy given, the oldest files it lets go are removed
    // first until the bytes fit; `freed` (when given) gets their kinds and keys.
    bool add(const std::string& kind, const std::string& key, std::string bytes,
             std::vector<std::pair<std::string, std::string>>* freed = nullptr);
    std::optional<std::string> read(const std::string& kind, const std::string& key) const;
    std::vector<std::string> keys(const std::string& kind) const;
    // The keys of a kind with the size of each.
    std::vector<std::pair<std::string, size_t>> sizes(const std::string& kind) const;

    // Keeps the files in `store` from now on: those held in memory move there (a key it holds
    // already keeps the bytes it holds), and the files of these kinds it kept in earlier starts
    // whose key `accepts` are known again with their sizes, which count against the limit,
    // without reading their bytes. Nothing changes without a store.
    void keepIn(std::shared_ptr<PeerStore> store, const std::function<bool(const std::string& key)>& accepts);
    // Which files a full store may let go to take a new one (called under the files' lock, with
    // the store); the oldest go first: those of earlier starts (in key order), then by their add.
    void makeRoomBy(std::function<bool(PeerStore& store, const std::string& kind, const std::string& key)> mayFree);

    // What the files take together, and may.
    size_t bytes() const;
    size_t maxBytes() const { return maxBytes_; }

private:
    struct File {
        size_t size = 0;
        uint64_t added = 0;  // the order of its add in this start; 0 for one of an earlier start
        // The bytes, until the store takes them.
        std::optional<std::string> held;
    };

    mutable std::mutex mutex_;
    const size_t maxBytes_;
    size_t bytes_ = 0;
    // By kind, then by key.
    std::map<std::string, std::map<std::string, File>> files_;
    std::shared_ptr<PeerStore> store_;
    std::function<bool(PeerStore&, const std::string&, const std::string&)> mayFree_;
    uint64_t adds_ = 0;

    // Frees the oldest files mayFree_ lets go until `needed` more bytes fit; false when they cannot.
    bool makeRoom(size_t needed, std::vector<std::pair<std::string, std::string>>* freed);
};

}  // namespace peer

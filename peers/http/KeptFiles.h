#pragma once

#include <cstddef>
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
    bool add(const std::string& kind, const std::string& key, std::string bytes);
    std::optional<std::string> read(const std::string& kind, const std::string& key) const;
    std::vector<std::string> keys(const std::string& kind) const;

    // Keeps the files in `store` from now on: those held in memory move there (a key it holds
    // already keeps the bytes it holds), and the files of these kinds it kept in earlier starts
    // whose key `accepts` are known again with their sizes, which count against the limit,
    // without reading their bytes. Nothing changes without a store.
    void keepIn(std::shared_ptr<PeerStore> store, const std::function<bool(const std::string& key)>& accepts);

private:
    struct File {
        size_t size = 0;
        // The bytes, until the store takes them.
        std::optional<std::string> held;
    };

    mutable std::mutex mutex_;
    const size_t maxBytes_;
    size_t bytes_ = 0;
    // By kind, then by key.
    std::map<std::string, std::map<std::string, File>> files_;
    std::shared_ptr<PeerStore> store_;
};

}  // namespace peer

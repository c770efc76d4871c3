#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace peer {

// What the local peers keep across starts, in one SQLite file: records of each kind (a
// service's name) by key, each a text or bytes the service reads back as it wrote them. One
// connection, in write-ahead mode, used under a lock: the peers' worker threads call it at once.
// Every value travels as a bound argument. Thread-safe.
class PeerStore {
public:
    struct Opened {
        std::shared_ptr<PeerStore> store;  // null only when no file could be made at `path`
        // Set when the file found could not be read: it was set aside under `setAside`, and the
        // store starts empty.
        std::string message;
        std::string setAside;
    };

    // Opens (or makes) the file at `path`. A file that is not one of these stores (not SQLite,
    // damaged, another program's) is renamed beside itself, never overwritten, and a new one made.
    static Opened open(const std::string& path);
    ~PeerStore();
    PeerStore(const PeerStore&) = delete;
    PeerStore& operator=(const PeerStore&) = delete;

    const std::string& path() const { return path_; }

    // False when the file refused the write (a full disk, say); the peers go on in memory.
    bool write(std::string_view kind, std::string_view key, std::string_view value);
    bool remove(std::string_view kind, std::string_view key);
    std::optional<std::string> read(std::string_view kind, std::string_view key) const;
    // Every record of a kind, by key.
    std::vector<std::pair<std::string, std::string>> readAll(std::string_view kind) const;
    // Whether a record of a kind other than `kinds` holds `text` in its value.
    bool holdsOutside(const std::vector<std::string>& kinds, std::string_view text) const;
    // The keys of a kind with the size of each value, without reading the values.
    std::vector<std::pair<std::string, size_t>> sizes(std::string_view kind) const;

private:
    PeerStore(std::string path, sqlite3* db);

    const std::string path_;
    mutable std::mutex mutex_;
    sqlite3* db_;
};

}  // namespace peer

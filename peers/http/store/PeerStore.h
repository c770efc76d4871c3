#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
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
        // store starts empty; or when it can be read but not written: every change is refused.
        std::string message;
        std::string setAside;
    };

    // Opens (or makes) the file at `path`. A file that is not one of these stores (not SQLite,
    // damaged, another program's) is renamed beside itself, never overwritten, and a new one made.
    static Opened open(const std::string& path);
    // A store of no file, which ends with the object: what a service keeps before it is given one.
    static std::shared_ptr<PeerStore> inMemory();
    ~PeerStore();
    PeerStore(const PeerStore&) = delete;
    PeerStore& operator=(const PeerStore&) = delete;

    const std::string& path() const { return path_; }

    // False when the file refused the write (a full disk, a read-only file, say); the peers go on
    // in memory, and the refusal is counted for the calling thread.
    bool write(std::string_view kind, std::string_view key, std::string_view value);
    // A write of what the peers made themselves while serving a request (a page they handed out):
    // its refusal is not the request's, which is served as it would be without the store.
    bool writeAside(std::string_view kind, std::string_view key, std::string_view value);
    bool remove(std::string_view kind, std::string_view key);
    std::optional<std::string> read(std::string_view kind, std::string_view key) const;
    // Every record of a kind, by key.
    std::vector<std::pair<std::string, std::string>> readAll(std::string_view kind) const;
    // The keys of a kind with the size of each value, without reading the values.
    std::vector<std::pair<std::string, size_t>> sizes(std::string_view kind) const;

    // The writes and removals any store refused on the calling thread so far: a request's
    // handler that changed what is kept is answered by it before and after (see HttpPeer).
    static uint64_t refusedOnThisThread();
    // Tables of a service's own, for things it keeps a row each: a value bound to a statement or
    // read from a row is NULL, a whole number or a text.
    using Field = std::variant<std::monostate, int64_t, std::string>;
    using Row = std::vector<Field>;
    struct Change {
        std::string sql;
        std::vector<Field> args;
    };
    // Runs the statements in one transaction: all of them kept, or none (false).
    bool apply(const std::vector<Change>& changes);
    // As apply, and a refusal is counted for the calling thread as a refused write is, so the
    // request that made the change is answered as a failure.
    bool applyOrRefuse(const std::vector<Change>& changes);
    // The rows of one query; none when it fails.
    std::vector<Row> query(std::string_view sql, const std::vector<Field>& args = {}) const;

private:
    PeerStore(std::string path, sqlite3* db);
    // Counts a refused write or removal; false.
    static bool refused();

    const std::string path_;
    mutable std::mutex mutex_;
    sqlite3* db_;
};

}  // namespace peer

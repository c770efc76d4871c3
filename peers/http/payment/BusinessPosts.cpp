/*
 * Stores each post's title and service flags as one SQL row and each service's part of a post as
 * another. Writers read the current row, change it and write it back under one mutex, so two
 * changes to a post cannot overwrite each other. Readers of the flags first run a callback that
 * may itself change the records, then lock and query. The tables live in memory until a store is
 * attached, after which the same statements run against that store.
 */
#include "peers/http/payment/BusinessPosts.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// Names the older one-record-per-user format, which is read only to move its contents into rows.
constexpr const char* kPromotionPostsKind = "promotion posts";

// The state of a post with no row: no service is running and each of the three may be bought.
Json freshBusinessState() {
    return Json{{"istop", 0}, {"isadvt", 0}, {"iscpc", 0}, {"cantop", 1}, {"canadvt", 1}, {"cancpc", 1}};
}

// A post a row (its title and state), and each service's part of it a row.
const std::vector<const char*> kPromotionSchema = {
    "CREATE TABLE IF NOT EXISTS promotion_posts(uid INTEGER NOT NULL, infoid TEXT NOT NULL, title TEXT NOT NULL, "
    "bizstate TEXT NOT NULL, PRIMARY KEY(uid, infoid))",
    "CREATE TABLE IF NOT EXISTS promotion_parts(uid INTEGER NOT NULL, infoid TEXT NOT NULL, part TEXT NOT NULL, "
    "value TEXT NOT NULL, PRIMARY KEY(uid, infoid, part))",
    "CREATE INDEX IF NOT EXISTS promotion_parts_by_name ON promotion_parts(part)",
    // A placement's end and a campaign's highest id, found without reading every part.
    "CREATE INDEX IF NOT EXISTS promotion_parts_by_end ON promotion_parts(part, json_extract(value, '$.endMs'))",
    "CREATE INDEX IF NOT EXISTS promotion_parts_by_creative ON promotion_parts(part, json_extract(value, '$.creativeId'))",
};

// An upsert: a known post has its title and state replaced while its parts, in the other table,
// stay untouched. The user id goes in as a signed 64-bit number and is cast back when read, so the
// whole unsigned range survives the round trip.
PeerStore::Change postChange(uint64_t user, const std::string& infoId, const std::string& title, const Json& bizstate) {
    return {"INSERT INTO promotion_posts(uid, infoid, title, bizstate) VALUES(?, ?, ?, ?) ON CONFLICT(uid, infoid) DO "
            "UPDATE SET title = excluded.title, bizstate = excluded.bizstate",
            {static_cast<int64_t>(user), infoId, title, bizstate.dump()}};
}

// Any value that is not a JSON object deletes the row, which is how an empty part text drops a
// part. Deleting a part that does not exist changes nothing.
PeerStore::Change partChange(uint64_t user, const std::string& infoId, const std::string& part, const Json& value) {
    if (!value.is_object())
        return {"DELETE FROM promotion_parts WHERE uid = ? AND infoid = ? AND part = ?",
                {static_cast<int64_t>(user), infoId, part}};
    return {"INSERT INTO promotion_parts(uid, infoid, part, value) VALUES(?, ?, ?, ?) ON CONFLICT(uid, infoid, part) DO "
            "UPDATE SET value = excluded.value",
            {static_cast<int64_t>(user), infoId, part, value.dump()}};
}

}  // namespace

// The lookups expect the caller to hold the mutex, while refresh takes it itself and so has to run
// before the caller locks.
struct BusinessPosts::State {
    struct Post {
        std::string title;
        Json bizstate = freshBusinessState();
    };
    mutable std::mutex mutex;
    // Never null: a store in memory until the records are given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kPromotionSchema);
    std::function<void()> beforeRead;

    // The callback is copied under the lock but called after its release. It may call methods such
    // as setPart, which take the same non-recursive mutex and would otherwise deadlock.
    void refresh() const {
        std::function<void()> before;
        {
            std::lock_guard lock(mutex);
            before = beforeRead;
        }
        if (before) before();
    }

    // Tells a post without a row (nullopt) from a stored one. Parsing is set not to throw, so a
    // state text that is unreadable or not an object is replaced by the fresh state while the
    // title is kept.
    std::optional<Post> find(uint64_t user, const std::string& infoId) const {
        const auto rows = store->query("SELECT title, bizstate FROM promotion_posts WHERE uid = ? AND infoid = ?",
                                       {static_cast<int64_t>(user), infoId});
        if (rows.empty()) return std::nullopt;
        Json bizstate = Json::parse(textIn(rows.front()[1]), nullptr, false);
        return Post{textIn(rows.front()[0]), bizstate.is_object() ? bizstate : freshBusinessState()};
    }
    Post findOrFresh(uint64_t user, const std::string& infoId) const {
        auto post = find(user, infoId);
        return post ? *post : Post{};
    }

    // A user's posts an earlier version kept as one record, as rows; nothing when one of them
    // has the wrong shape.
    static std::optional<std::vector<PeerStore::Change>> rowsOf(uint64_t user, const Json& kept) {
        if (!kept.is_object()) return std::nullopt;
        std::vector<PeerStore::Change> rows;
        for (const auto& [infoId, one] : kept.items()) {
            // An absent key yields a null default, so a missing field fails the same type test as
            // a field of the wrong type.
            if (!one.is_object() || !one.value("title", Json()).is_string() || !one.value("bizstate", Json()).is_object() ||
                !one.value("parts", Json()).is_object())
                return std::nullopt;
            rows.push_back(postChange(user, infoId, one["title"].get<std::string>(), one["bizstate"]));
            for (const auto& [name, part] : one["parts"].items()) {
                if (!part.is_object()) return std::nullopt;
                rows.push_back(partChange(user, infoId, name, part));
            }
        }
        return rows;
    }
};

BusinessPosts::BusinessPosts() : state_(std::make_unique<State>()) {}
BusinessPosts::~BusinessPosts() = default;

void BusinessPosts::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // The table definitions come first in the list because the inserts added below need the tables
    // to exist.
    std::vector<PeerStore::Change> changes = schemaChanges(kPromotionSchema);
    // The records an earlier version kept, one per user, move into rows once (deleted in the same
    // transaction); a record with one post or part of the wrong shape is passed over whole.
    std::vector<uint64_t> moved;
    // Only users whose whole record converts are noted in `moved`, so a record that is passed over
    // is not deleted either.
    for (const auto& [user, record] : readJsonById(*store, kPromotionPostsKind))
        if (auto rows = State::rowsOf(user, record)) {
            changes.insert(changes.end(), rows->begin(), rows->end());
            moved.push_back(user);
        }
    auto removed = removeRecords(kPromotionPostsKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // The posts set here stand for a user none are kept for (the sample's, at the first start).
    for (const auto& user : state_->store->query("SELECT DISTINCT uid FROM promotion_posts")) {
        const int64_t uid = numberIn(user[0]);
        // Skips a user whose rows are already on their way or already stored. The moved users need
        // their own test because their rows are still only in `changes`, where the query on the
        // new store cannot see them.
        if (std::find(moved.begin(), moved.end(), static_cast<uint64_t>(uid)) != moved.end() ||
            !store->query("SELECT 1 FROM promotion_posts WHERE uid = ? LIMIT 1", {uid}).empty())
            continue;
        // The insert names no columns, so the selected columns have to follow the order of the
        // table definition. The same holds for the parts below.
        for (auto& row : state_->store->query("SELECT uid, infoid, title, bizstate FROM promotion_posts WHERE uid = ?", {uid}))
            changes.push_back({"INSERT OR IGNORE INTO promotion_posts VALUES(?, ?, ?, ?)", std::move(row)});
        for (auto& row : state_->store->query("SELECT uid, infoid, part, value FROM promotion_parts WHERE uid = ?", {uid}))
            changes.push_back({"INSERT OR IGNORE INTO promotion_parts VALUES(?, ?, ?, ?)", std::move(row)});
    }
    // A store that cannot take them leaves the records in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void BusinessPosts::setBeforeRead(std::function<void()> before) {
    std::lock_guard lock(state_->mutex);
    state_->beforeRead = std::move(before);
}

void BusinessPosts::setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                             const std::string& title) {
    // Malformed text throws here, before the lock is taken and before anything is written.
    auto parsed = Json::parse(bizstateJson);
    std::lock_guard lock(state_->mutex);
    // The current row is read for its title: an empty `title` argument keeps the stored one, so a
    // caller can change the state alone.
    auto post = state_->findOrFresh(user, infoId);
    state_->store->applyOrRefuse({postChange(user, infoId, title.empty() ? post.title : title, parsed)});
}

void BusinessPosts::setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on) {
    std::lock_guard lock(state_->mutex);
    // A post never set starts from the fresh state, so switching "istop" on writes a full row with
    // istop 1, the other flags at their defaults and an empty title.
    auto post = state_->findOrFresh(user, infoId);
    post.bizstate[flag] = on ? 1 : 0;
    state_->store->applyOrRefuse({postChange(user, infoId, post.title, post.bizstate)});
}

void BusinessPosts::setPart(uint64_t user, const std::string& infoId, const std::string& part,
                            const std::string& partJson, const std::string& flag, bool on) {
    // Empty text becomes null and unreadable text a discarded value instead of an exception.
    // Neither is an object, so partChange turns both into a delete.
    Json parsed = partJson.empty() ? Json() : Json::parse(partJson, nullptr, false);
    std::lock_guard lock(state_->mutex);
    auto post = state_->findOrFresh(user, infoId);
    post.bizstate[flag] = on ? 1 : 0;
    // The part and the flag that shows it, in one transaction.
    state_->store->applyOrRefuse({postChange(user, infoId, post.title, post.bizstate), partChange(user, infoId, part, parsed)});
}

// Unlike the flag reads, the part lookups do not run the callback, so a callback can use them
// without starting itself again.
std::vector<BusinessPosts::Part> BusinessPosts::parts(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Part> out;
    for (const auto& row : state_->store->query(
             "SELECT uid, infoid, value FROM promotion_parts WHERE part = ? ORDER BY uid, infoid", {part}))
        out.push_back({static_cast<uint64_t>(numberIn(row[0])), textIn(row[1]), textIn(row[2])});
    return out;
}

std::optional<std::string> BusinessPosts::part(uint64_t user, const std::string& infoId, const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    const auto rows = state_->store->query("SELECT value FROM promotion_parts WHERE uid = ? AND infoid = ? AND part = ?",
                                           {static_cast<int64_t>(user), infoId, part});
    if (rows.empty()) return std::nullopt;
    return textIn(rows.front()[0]);
}

std::vector<BusinessPosts::Part> BusinessPosts::partsEndedBy(const std::string& part, int64_t atMs) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Part> out;
    // The end is inclusive: a part with endMs 1000 is returned for atMs 1000. A part without endMs
    // extracts as NULL and does not match, and the type test also drops fractional values such as
    // 999.5. The json_extract expression has to stay written as in the index definition, or SQLite
    // cannot use that index.
    for (const auto& row : state_->store->query(
             "SELECT uid, infoid, value FROM promotion_parts WHERE part = ? AND json_extract(value, '$.endMs') <= ? "
             "AND json_type(value, '$.endMs') = 'integer'",
             {part, atMs}))
        out.push_back({static_cast<uint64_t>(numberIn(row[0])), textIn(row[1]), textIn(row[2])});
    return out;
}

int64_t BusinessPosts::highestCreativeId(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    // SQLite sorts text above numbers, so without the type test a string id would come first. With
    // ids 4, 9 and "x" the answer is 9.
    const auto rows = state_->store->query(
        "SELECT json_extract(value, '$.creativeId') FROM promotion_parts WHERE part = ? "
        "AND json_type(value, '$.creativeId') = 'integer' ORDER BY json_extract(value, '$.creativeId') DESC LIMIT 1",
        {part});
    return rows.empty() ? 0 : numberIn(rows.front()[0]);
}

std::string BusinessPosts::stateJson(uint64_t user, const std::string& infoId) const {
    // Has to come before the lock, since refresh locks the same mutex. Flags that the callback
    // changes are then seen by the query below.
    state_->refresh();
    std::lock_guard lock(state_->mutex);
    return state_->findOrFresh(user, infoId).bizstate.dump();
}

std::optional<std::string> BusinessPosts::knownState(uint64_t user, const std::string& infoId) const {
    state_->refresh();
    std::lock_guard lock(state_->mutex);
    // Uses find rather than findOrFresh, so that an unknown post gives nullopt instead of the
    // default state.
    const auto post = state_->find(user, infoId);
    if (!post) return std::nullopt;
    return post->bizstate.dump();
}

// The state is handed out as the stored text, without the fallback to the fresh state that the
// single-post reads apply.
std::vector<BusinessPosts::Post> BusinessPosts::posts(uint64_t user) const {
    state_->refresh();
    std::lock_guard lock(state_->mutex);
    std::vector<Post> out;
    for (const auto& row : state_->store->query(
             "SELECT infoid, title, bizstate FROM promotion_posts WHERE uid = ? ORDER BY infoid", {static_cast<int64_t>(user)}))
        out.push_back({textIn(row[0]), textIn(row[1]), textIn(row[2])});
    return out;
}

}  // namespace peer

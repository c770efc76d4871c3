/*
 * Helpers over PeerStore for services that keep JSON records or rows of their own: reading a kind
 * back by numeric key, remembering the first start, and building lists of SQL changes. The
 * functions that return changes run nothing themselves; the caller hands the list to apply, so
 * several lists can be joined into one transaction.
 */
#include "peers/http/store/KeptRecords.h"

#include "peers/http/store/PeerStore.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace peer {

int64_t firstStartOf(PeerStore& store, int64_t nowMs) {
    static constexpr const char* kHomeKind = "home";
    static constexpr const char* kFirstStartKey = "first start";
    if (const auto kept = store.read(kHomeKind, kFirstStartKey)) {
        int64_t ms = 0;
        const char* end = kept->data() + kept->size();
        // The whole text must be a number above 0: "12x" or an empty text counts as no start kept,
        // and is written over below.
        const auto [stop, error] = std::from_chars(kept->data(), end, ms);
        // A clock set back since then: never a start after now.
        if (error == std::errc() && stop == end && ms > 0) return std::min(ms, nowMs);
    }
    // Written aside, so a refusal does not count against the request being served on this thread.
    store.writeAside(kHomeKind, kFirstStartKey, std::to_string(nowMs));
    return nowMs;
}

std::vector<std::pair<uint64_t, nlohmann::ordered_json>> readJsonById(const PeerStore& store, std::string_view kind) {
    std::vector<std::pair<uint64_t, nlohmann::ordered_json>> out;
    for (const auto& [key, text] : store.readAll(kind)) {
        uint64_t id = 0;
        const char* end = key.data() + key.size();
        const auto [stop, error] = std::from_chars(key.data(), end, id);
        // Only the plain form of an id passes: "7" does, "07", "0" and "7a" do not, so two keys
        // cannot give one id. An empty key fails in from_chars, before key[0] is read.
        if (error != std::errc() || stop != end || id == 0 || key[0] == '0') continue;
        // With exceptions off, text that is not JSON comes back as a discarded value.
        auto value = nlohmann::ordered_json::parse(text, nullptr, false);
        if (value.is_discarded()) continue;
        out.emplace_back(id, std::move(value));
    }
    return out;
}

std::vector<PeerStore::Change> schemaChanges(const std::vector<const char*>& schema) {
    std::vector<PeerStore::Change> changes;
    for (const char* sql : schema) changes.push_back({sql, {}});
    return changes;
}

std::shared_ptr<PeerStore> tablesInMemory(const std::vector<const char*>& schema) {
    auto store = PeerStore::inMemory();
    if (!store || !store->apply(schemaChanges(schema))) std::abort();  // SQLite without memory
    return store;
}

std::vector<PeerStore::Change> copyRows(const PeerStore& from, const std::vector<const char*>& tables) {
    std::vector<PeerStore::Change> changes;
    for (const char* table : tables)
        for (auto& row : from.query(std::string("SELECT * FROM ") + table)) {
            std::string sql = std::string("INSERT OR IGNORE INTO ") + table + " VALUES(";
            // One placeholder a column: a row of three gives VALUES(?, ?, ?). No column names are
            // listed, so both stores must have the columns in the same order.
            for (size_t i = 0; i < row.size(); ++i) sql += i ? ", ?" : "?";
            changes.push_back({sql + ")", std::move(row)});
        }
    return changes;
}

std::vector<PeerStore::Change> removeRecords(std::string_view kind, const std::vector<uint64_t>& ids) {
    std::vector<PeerStore::Change> changes;
    for (const uint64_t id : ids)
        changes.push_back({"DELETE FROM records WHERE kind = ? AND key = ?", {std::string(kind), std::to_string(id)}});
    return changes;
}

int64_t numberIn(const PeerStore::Field& field) {
    const auto* number = std::get_if<int64_t>(&field);
    return number ? *number : 0;
}

std::string textIn(const PeerStore::Field& field) {
    const auto* text = std::get_if<std::string>(&field);
    return text ? *text : std::string();
}

}  // namespace peer

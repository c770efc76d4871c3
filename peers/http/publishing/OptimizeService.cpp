/*
 * Answers a signed-in user's optimisation lists and batches and holds the state behind them. A
 * list comes from the itemsOf callback when one is set, otherwise from the kind's base items less
 * the rows in optimized_items. A batch picks its ids from that same list, writes a row for each
 * when no callback is set, and then calls Apply outside the lock. Handlers and setters share one
 * State under one mutex, so what a setter changes shows in the next request. The store starts in
 * memory, and keepIn swaps it, rows included, for the one it is given.
 */
#include "peers/http/publishing/OptimizeService.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// What an earlier version kept, one record per user: the ids each batch took, by type.
constexpr const char* kOptimizedKind = "optimized items";

// An item a user's batch took from a kind's list, a row.
const std::vector<const char*> kOptimizedSchema = {
    "CREATE TABLE IF NOT EXISTS optimized_items(uid INTEGER NOT NULL, type TEXT NOT NULL, id TEXT NOT NULL, "
    "PRIMARY KEY(uid, type, id))",
};

// The first pair of that name wins. An absent key and an empty value both give "", so callers
// cannot tell them apart.
std::string optimizePick(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return value;
    return "";
}

// respData holds a JSON text, so the inner object is dumped first and then written as a string in
// the outer one. respCode stays 0 for refusals too, the outcome being in resultcode. A null result
// leaves "result" out, while an empty array is kept as [].
HttpReply optimizeEnvelope(int resultcode, const std::string& message, const Json& result = nullptr) {
    Json inner{{"resultcode", resultcode}, {"resultmsg", message}};
    if (!result.is_null()) inner["result"] = result;
    return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

// Kinds are compared as text, so "01" and "" are unknown.
bool optimizeKnownType(const std::string& type) { return type == "0" || type == "1" || type == "2" || type == "3"; }

}  // namespace

// Handlers hold their own shared_ptr to this, so it outlives the service object while they are
// installed. list and keepDone take no lock themselves: the caller must hold the mutex.
struct OptimizeService::State {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<Item>> base;  // by type
    // Being in the set is the whole flag, so setting a kind's failure twice and clearing it once
    // clears it.
    std::set<std::string> itemsFailing, batchFailing;
    Apply apply;
    std::function<std::vector<Item>(uint64_t, const std::string&)> itemsOf;

    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kOptimizedSchema);

    // The user's list of a kind: its own positions that kind would help when given, else the
    // kind's list less what the user's batches took.
    std::vector<Item> list(uint64_t user, const std::string& type) const {
        // With the callback set, the rows of optimized_items are not consulted. It runs with the
        // mutex held, so it must not call back into this service: the mutex is not recursive.
        if (itemsOf) return itemsOf(user, type);
        const auto gone = store->query("SELECT id FROM optimized_items WHERE uid = ? AND type = ?",
                                       {static_cast<int64_t>(user), type});
        std::vector<Item> left;
        const auto kind = base.find(type);
        // A kind without a base list gives an empty list. The base order is kept: 30001, 30002,
        // 30003 with a row for 30002 leaves 30001 and 30003.
        for (const auto& item : kind == base.end() ? std::vector<Item>{} : kind->second)
            if (std::none_of(gone.begin(), gone.end(), [&](const PeerStore::Row& row) { return textIn(row[0]) == item.id; }))
                left.push_back(item);
        return left;
    }
    // After a batch took `ids` of the user's list of `type`: a row each, in one transaction;
    // false when the store refused them.
    bool keepDone(uint64_t user, const std::string& type, const Json& ids) {
        // `ids` must be an array of strings, as get throws on any other type. OR IGNORE lets an id
        // that already has its row pass without failing the transaction.
        std::vector<PeerStore::Change> changes;
        for (const auto& id : ids)
            changes.push_back({"INSERT OR IGNORE INTO optimized_items(uid, type, id) VALUES(?, ?, ?)",
                               {static_cast<int64_t>(user), type, id.get<std::string>()}});
        return store->applyOrRefuse(changes);
    }
};

std::vector<OptimizeService::Item> OptimizeService::defaultItems(const std::string& type) {
    static const char* const titles[] = {"服务员", "收银员", "厨师", "保洁", "配菜", "传菜员",
                                         "店长", "导购", "前台", "保安", "司机", "仓管"};
    // Ids count up from `base` and titles repeat after twelve: make(30101, 12) gives 30101 to
    // 30112 with each title once.
    auto make = [&](int base, int count) {
        std::vector<Item> out;
        for (int i = 0; i < count; ++i) out.push_back({std::to_string(base + i), titles[i % 12]});
        return out;
    };
    if (type == "0") return make(30001, 3);
    if (type == "1") return make(30101, 12);
    if (type == "2") return make(30201, 2);
    if (type == "3") return make(30301, 1);
    return {};
}

OptimizeService::OptimizeService() : state_(std::make_shared<State>()) {
    for (const char* type : {"0", "1", "2", "3"}) state_->base[type] = defaultItems(type);
}

OptimizeService::~OptimizeService() = default;

void OptimizeService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What the batches took so far joins the store's, and what an earlier version kept as one
    // record per user moves into rows once, deleted in the same transaction; a record of the
    // wrong shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kOptimizedSchema);
    // The schema changes are already at the front of the list, because the copied rows need their
    // table to exist in the new store.
    auto held = copyRows(*state_->store, {"optimized_items"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kOptimizedKind)) {
        // The whole record is checked before a row of it is queued: one type whose ids are not all
        // strings keeps the record out. Its user is then not in `moved`, so the record stays in
        // the store as it was.
        bool fits = kept.is_object();
        if (fits)
            for (const auto& [type, ids] : kept.items())
                fits = fits && ids.is_array() &&
                       std::all_of(ids.begin(), ids.end(), [](const Json& id) { return id.is_string(); });
        if (!fits) continue;
        for (const auto& [type, ids] : kept.items())
            for (const auto& id : ids)
                changes.push_back({"INSERT OR IGNORE INTO optimized_items(uid, type, id) VALUES(?, ?, ?)",
                                   {static_cast<int64_t>(user), type, id.get<std::string>()}});
        moved.push_back(user);
    }
    auto removed = removeRecords(kOptimizedKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves what the batches took in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void OptimizeService::setItems(const std::string& type, std::vector<Item> items) {
    std::lock_guard lock(state_->mutex);
    state_->base[type] = std::move(items);
    // The kind's rows go for every user, since an id taken from the old list would otherwise hide
    // an item with the same id in the new one. Rows of other kinds stay.
    state_->store->apply({{"DELETE FROM optimized_items WHERE type = ?", {type}}});
}

void OptimizeService::setItemsOf(std::function<std::vector<Item>(uint64_t user, const std::string& type)> itemsOf) {
    std::lock_guard lock(state_->mutex);
    state_->itemsOf = std::move(itemsOf);
}

void OptimizeService::setItemsFailure(const std::string& type, bool fail) {
    std::lock_guard lock(state_->mutex);
    if (fail) state_->itemsFailing.insert(type);
    else state_->itemsFailing.erase(type);
}

void OptimizeService::setBatchFailure(const std::string& type, bool fail) {
    std::lock_guard lock(state_->mutex);
    if (fail) state_->batchFailing.insert(type);
    else state_->batchFailing.erase(type);
}

void OptimizeService::setApply(Apply apply) {
    std::lock_guard lock(state_->mutex);
    state_->apply = std::move(apply);
}

std::vector<OptimizeService::Item> OptimizeService::items(uint64_t user, const std::string& type) const {
    std::lock_guard lock(state_->mutex);
    return state_->list(user, type);
}

void OptimizeService::install(HttpPeer& peer) {
    auto s = state_;

    peer.onHandler("GET", kItemsPath, [s](const HttpExchange& request) {
        const std::string type = optimizePick(request.queryPairs(), "type");
        std::lock_guard lock(s->mutex);
        // Tested before the ticket and the type, so a failing kind answers 500 even to a caller
        // who is not signed in.
        if (s->itemsFailing.count(type)) return HttpReply::text("busy", "text/plain", 500);
        auto user = request.ticketUser();
        if (!user) return optimizeEnvelope(-1, "请先登录");
        if (!optimizeKnownType(type)) return optimizeEnvelope(1, "类型错误");
        Json result = Json::array();
        for (const auto& item : s->list(*user, type)) {
            // Ids of 1 to 17 digits go out as JSON numbers, a length std::stoll can hold without
            // overflow; other ids stay text. "30001" becomes 30001, while "a1" remains "a1".
            const bool numeric = !item.id.empty() && item.id.size() < 18 &&
                                 item.id.find_first_not_of("0123456789") == std::string::npos;
            result.push_back(Json{{"id", numeric ? Json(std::stoll(item.id)) : Json(item.id)}, {"title", item.title}});
        }
        return optimizeEnvelope(0, "success", result);
    });

    peer.onHandler("POST", kBatchPath, [s](const HttpExchange& request) {
        const auto form = request.formPairs();
        const std::string type = optimizePick(form, "type");
        // A unique_lock, because it is released by hand before the Apply callback runs.
        std::unique_lock lock(s->mutex);
        if (s->batchFailing.count(type)) return HttpReply::text("busy", "text/plain", 500);
        auto user = request.ticketUser();
        if (!user) return optimizeEnvelope(-1, "请先登录");
        if (!optimizeKnownType(type)) return optimizeEnvelope(1, "类型错误");
        std::set<std::string> ids;
        const std::string text = optimizePick(form, "ids");
        size_t start = 0;
        // Splits at the commas into a set, so a repeated id counts once. "30001,30002," gives the
        // two ids and an empty piece: `start` then equals the text's size, which find and substr
        // both accept. An empty text skips the loop and leaves no ids.
        while (start <= text.size() && !text.empty()) {
            const size_t at = text.find(',', start);
            ids.insert(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        Json done = Json::array();
        // Only ids still on the user's list count, and they come back in the list's order. On the
        // default list of type "0", "30003,30001,99" gives 30001 and 30003.
        for (const auto& item : s->list(*user, type))
            if (ids.count(item.id)) done.push_back(item.id);
        if (done.empty()) return optimizeEnvelope(1, "没有可优化的职位");
        // The user's own positions say themselves what is left to do.
        if (!s->itemsOf && !s->keepDone(*user, type, done)) return HttpReply::text("busy", "text/plain", 500);
        // Copied under the lock because setApply may replace it meanwhile. It is called after the
        // unlock, so the callback may use this service without deadlock, and finds the batch's
        // rows already stored.
        const Apply apply = s->apply;
        lock.unlock();
        if (apply) apply(*user, type, done.get<std::vector<std::string>>());
        return optimizeEnvelope(0, "优化成功", done);
    });

    // The counts are fixed and the same for each signed-in user, so the handler needs neither the
    // state nor the lock.
    peer.onHandler("GET", kYesterdayPath, [](const HttpExchange& request) {
        if (!request.ticketUser()) return optimizeEnvelope(-1, "请先登录");
        return optimizeEnvelope(0, "success", Json{{"browsnums", 128}, {"delivernums", 6}});
    });
}

}  // namespace peer

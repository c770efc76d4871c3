#include "peers/http/resumes/PhoneLookService.h"

#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <variant>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// What an earlier version kept, one record per user: the user's looks.
constexpr const char* kLooksKind = "phone looks";

// A user's look a row, newest first by place; a user whose looks were made is in `phone_look_lists`.
const std::vector<const char*> kLookSchema = {
    "CREATE TABLE IF NOT EXISTS phone_looks(uid INTEGER NOT NULL, place INTEGER NOT NULL, look TEXT NOT NULL, "
    "PRIMARY KEY(uid, place))",
    "CREATE TABLE IF NOT EXISTS phone_look_lists(uid INTEGER PRIMARY KEY)",
};

// The rows of a user's looks from `first` on, with the list's mark.
std::vector<PeerStore::Change> lookChanges(uint64_t user, const std::vector<Json>& looks, int64_t first = 0) {
    const int64_t uid = static_cast<int64_t>(user);
    std::vector<PeerStore::Change> changes{{"INSERT OR IGNORE INTO phone_look_lists(uid) VALUES(?)", {uid}}};
    for (const auto& look : looks)
        changes.push_back({"INSERT OR REPLACE INTO phone_looks(uid, place, look) VALUES(?, ?, ?)", {uid, first++, look.dump()}});
    return changes;
}

HttpReply reply(const std::string& code, const Json& inner) {
    return HttpReply::json(Json{{"respCode", code}, {"respData", inner.dump()}}.dump());
}
}  // namespace

struct PhoneLookService::State {
    std::function<int64_t()> nowMs = systemNowMs;
    int64_t firstStart = 0;
    std::mutex mutex;
    std::function<bool(uint64_t)> sampled;
    std::shared_ptr<ResumePages> pages;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kLookSchema);

    // The user's looks are made once (the demo ones, or none) and then read back; false when the
    // store refused them. Called with the lock held.
    bool made(uint64_t uid) {
        if (!store->query("SELECT 1 FROM phone_look_lists WHERE uid = ?", {static_cast<int64_t>(uid)}).empty()) return true;
        if (sampled && !sampled(uid)) return store->applyOrRefuse(lookChanges(uid, {}));
        const int64_t now = nowMs();
        // Dated from the home's first start, oldest first: 孙丽, 赵磊, 李娜.
        const auto at = sampleTimes(firstStart, now, 3);
        return store->applyOrRefuse(lookChanges(uid, {
            Json{{"type", 5}, {"ruserid", 20000001}, {"name", "李娜"}, {"applyposition", "服务员{;}1"},
                 {"sortid", at[2]}, {"sex", 0}, {"age", 23}, {"business", "朝阳"}},
            Json{{"type", 4}, {"ruserid", 30000301}, {"resumeid", 8301}, {"name", "赵磊"}, {"applyposition", "配送员"},
                 {"sortid", at[1]}, {"phone", "13800138000"}, {"sex", 1}, {"age", 28}, {"business", "海淀"},
                 {"trade", "物流"}, {"educational", "高中"}},
            Json{{"type", 4}, {"ruserid", 30000302}, {"resumeid", 8302}, {"name", "孙丽"}, {"applyposition", "收银员"},
                 {"sortid", at[0]}, {"phone", "13900139000"}, {"sex", 0}, {"age", 35}, {"business", "东城"},
                 {"trade", "零售"}},
        }));
    }
};

PhoneLookService::PhoneLookService() : state_(std::make_shared<State>()) {}
PhoneLookService::~PhoneLookService() = default;

void PhoneLookService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    state_->nowMs = std::move(nowMs);
}

void PhoneLookService::setFirstStart(int64_t firstStart) {
    std::lock_guard lock(state_->mutex);
    state_->firstStart = firstStart;
}

void PhoneLookService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // The looks made so far join the store's, and those an earlier version kept as one record per
    // user move into rows once, deleted in the same transaction; a record of the wrong shape is
    // passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kLookSchema);
    auto held = copyRows(*state_->store, {"phone_look_lists", "phone_looks"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kLooksKind)) {
        const bool fits = kept.is_array() && std::all_of(kept.begin(), kept.end(), [](const Json& look) {
            return look.is_object() && look.value("sortid", Json()).is_number_integer();
        });
        if (!fits) continue;
        changes.push_back({"DELETE FROM phone_looks WHERE uid = ?", {static_cast<int64_t>(user)}});
        auto rows = lookChanges(user, kept.get<std::vector<Json>>());
        changes.insert(changes.end(), rows.begin(), rows.end());
        moved.push_back(user);
    }
    auto removed = removeRecords(kLooksKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the looks in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void PhoneLookService::addLooks(uint64_t uid, size_t count) {
    std::lock_guard lock(state_->mutex);
    if (!state_->made(uid)) return;
    const auto last = state_->store->query(
        "SELECT count(*), (SELECT json_extract(look, '$.sortid') FROM phone_looks WHERE uid = ?1 ORDER BY place DESC LIMIT 1), "
        "(SELECT coalesce(max(place), -1) + 1 FROM phone_looks WHERE uid = ?1) FROM phone_looks WHERE uid = ?1",
        {static_cast<int64_t>(uid)});
    size_t size = last.empty() ? 0 : static_cast<size_t>(numberIn(last.front()[0]));
    const bool none = last.empty() || std::holds_alternative<std::monostate>(last.front()[1]);
    const int64_t oldest = none ? state_->nowMs() : numberIn(last.front()[1]);
    std::vector<Json> looks;
    for (size_t i = 0; i < count; ++i, ++size) {
        const uint64_t seeker = 31000000 + size;
        looks.push_back(Json{{"type", 4}, {"ruserid", seeker}, {"name", "求职者" + std::to_string(size)},
                             {"applyposition", "普工"}, {"sortid", oldest - int64_t(i + 1) * 60000},
                             {"phone", "1370000" + std::to_string(1000 + size)}, {"sex", 1}, {"age", 30},
                             {"business", "丰台"}});
    }
    state_->store->applyOrRefuse(lookChanges(uid, looks, last.empty() ? 0 : numberIn(last.front()[2])));
}

void PhoneLookService::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(state_->mutex);
    state_->sampled = std::move(sampled);
}

void PhoneLookService::setResumePages(std::shared_ptr<ResumePages> pages) {
    std::lock_guard lock(state_->mutex);
    state_->pages = std::move(pages);
}

void PhoneLookService::install(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kPath, [s](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return reply("-100", Json{{"resultcode", -100}, {"resultmsg", "请先登录"}});
        long page = std::strtol(request.queryValue("p").c_str(), nullptr, 10);
        if (page < 1) page = 1;
        std::lock_guard lock(s->mutex);
        if (!s->made(*uid)) return HttpReply::text("busy", "text/plain", 500);
        Json rows = Json::array();
        // Only the page's rows are read.
        for (const auto& row : s->store->query("SELECT look FROM phone_looks WHERE uid = ? ORDER BY place LIMIT ? OFFSET ?",
                                               {static_cast<int64_t>(*uid), static_cast<int64_t>(kPageSize),
                                                std::min<int64_t>(page - 1, int64_t(1) << 31) * int64_t(kPageSize)})) {
            const Json look = Json::parse(textIn(row[0]), nullptr, false);
            rows.push_back(s->pages ? s->pages->withPage(look) : look);
        }
        return reply("0", Json{{"resultcode", 0}, {"result", rows}});
    });
}

}  // namespace peer

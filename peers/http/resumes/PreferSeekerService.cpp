/*
 * Answers two requests from a fixed table of job seekers and remembers which of them each user
 * offered a job. The list request reads the user's rows and marks the matching seekers as pushed;
 * the push request picks the seekers it knows out of the ids sent, stores a row for each and
 * returns them. Both handlers share State with the service and look up its store at every request,
 * so keepIn may swap the store before or after install. Every use of the store happens under
 * State's mutex.
 */
#include "peers/http/resumes/PreferSeekerService.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kOffersKind = "job seeker offers";

// respData is JSON text inside JSON, so a reader has to parse twice. respCode is 0 even for a
// refusal; the outcome is in the inner resultcode.
HttpReply inner(const Json& body) { return HttpReply::json(Json{{"respCode", 0}, {"respData", body.dump()}}.dump()); }

struct Seeker {
    uint64_t uid;
    const char *name, *position;
    int sex, age;
};

const Seeker kSeekers[] = {{20000201, "陈静", "服务员", 0, 24},
                           {20000202, "刘洋", "厨师", 1, 30},
                           {20000203, "杨帆", "收银员", 0, 21},
                           {20000204, "黄磊", "店长", 1, 33}};
}  // namespace

// A job seeker a user offered a job a row.
const std::vector<const char*> kOffersSchema = {
    "CREATE TABLE IF NOT EXISTS job_seeker_offers(uid INTEGER NOT NULL, seeker INTEGER NOT NULL, PRIMARY KEY(uid, seeker))",
};

struct PreferSeekerService::State {
    std::mutex mutex;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kOffersSchema);

    // The caller holds the mutex. Uids are bound as signed 64-bit integers, and casting back
    // restores the unsigned value.
    std::set<uint64_t> pushed(uint64_t user) const {
        std::set<uint64_t> uids;
        for (const auto& row : store->query("SELECT seeker FROM job_seeker_offers WHERE uid = ?", {static_cast<int64_t>(user)}))
            uids.insert(static_cast<uint64_t>(numberIn(row[0])));
        return uids;
    }
    // A repeated offer meets the primary key and is ignored, so it cannot fail the transaction it
    // is part of.
    static PeerStore::Change offer(uint64_t user, uint64_t seeker) {
        return {"INSERT OR IGNORE INTO job_seeker_offers(uid, seeker) VALUES(?, ?)",
                {static_cast<int64_t>(user), static_cast<int64_t>(seeker)}};
    }
};

PreferSeekerService::PreferSeekerService() : state_(std::make_shared<State>()) {}
PreferSeekerService::~PreferSeekerService() = default;

void PreferSeekerService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was held so far joins the store's, and an earlier version's one record per user moves
    // into rows once, deleted in the same transaction; a record of the wrong shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kOffersSchema);
    // Read from the store in use now, before the pointer moves to the new one.
    auto held = copyRows(*state_->store, {"job_seeker_offers"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kOffersKind)) {
        // One entry that is not an unsigned number rejects the user's whole record, which then
        // stays where it is; reading a string as a number would throw. An empty array passes: it
        // adds no rows and its record is removed.
        if (!kept.is_array() ||
            !std::all_of(kept.begin(), kept.end(), [](const Json& uid) { return uid.is_number_unsigned(); }))
            continue;
        for (const auto& uid : kept) changes.push_back(State::offer(user, uid.get<uint64_t>()));
        moved.push_back(user);
    }
    auto removed = removeRecords(kOffersKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the offers in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void PreferSeekerService::install(HttpPeer& peer) {
    auto s = state_;
    auto record = [](const Seeker& seeker, bool pushed) {
        return Json{{"uid", std::to_string(seeker.uid)}, {"name", seeker.name}, {"applyposition", seeker.position},
                    {"sex", seeker.sex}, {"age", seeker.age}, {"ispush", pushed ? 1 : 0}};
    };
    peer.onHandler("GET", kListPath, [s, record](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return inner(Json{{"resultcode", -100}, {"resultmsg", "请先登录"}});
        std::lock_guard lock(s->mutex);
        const auto pushed = s->pushed(*user);
        Json list = Json::array();
        for (const auto& seeker : kSeekers) list.push_back(record(seeker, pushed.count(seeker.uid) > 0));
        return inner(Json{{"resultcode", 0}, {"resultmsg", ""}, {"result", list}});
    });
    peer.onHandler("POST", kResultPath, [s, record](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return inner(Json{{"resultcode", -100}, {"resultmsg", "请先登录"}});
        // Stays empty without "to_uids", which ends in the reply that there is nobody to invite;
        // of several, the last counts.
        std::string uids;
        for (const auto& [key, value] : request.formPairs())
            if (key == "to_uids") uids = value;
        std::lock_guard lock(s->mutex);
        Json list = Json::array();
        std::vector<PeerStore::Change> offers;
        std::stringstream parts(uids);
        for (std::string part; std::getline(parts, part, ',');) {
            // Text that is no number parses to 0 and matches no seeker, so "20000201,abc,20000203"
            // offers two. An id sent twice is listed twice in the reply but stored once.
            const uint64_t uid = std::strtoull(part.c_str(), nullptr, 10);
            for (const auto& seeker : kSeekers)
                if (seeker.uid == uid) {
                    offers.push_back(State::offer(*user, uid));
                    list.push_back(record(seeker, true));
                }
        }
        if (list.empty()) return inner(Json{{"resultcode", 1}, {"resultmsg", "没有可邀请的求职者"}});
        // The offers of one request in one transaction; refused, none is made (and the peer
        // answers the request as a failure).
        s->store->applyOrRefuse(offers);
        return inner(Json{{"resultcode", 0}, {"resultmsg", "邀请已发出"}, {"result", list}});
    });
}

}  // namespace peer

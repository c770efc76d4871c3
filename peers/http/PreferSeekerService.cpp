/*
 * Offers a fixed set of job seekers and remembers which of them each acting user has invited. The
 * list handler marks the invited ones; the result handler adds to the user's set and saves it
 * through keep, and keepIn brings saved sets back. Both handlers need a ticket's user and work on
 * one shared State under its mutex.
 */
#include "peers/http/PreferSeekerService.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kOffersKind = "job seeker offers";

// respCode is 0 even for a refusal; the outcome is the resultcode inside the respData text.
HttpReply inner(const Json& body) { return HttpReply::json(Json{{"respCode", 0}, {"respData", body.dump()}}.dump()); }

struct Seeker {
    uint64_t uid;
    const char *name, *position;
    int sex, age;
};

// Also the whole choice for invitations: the result handler matches uids against this table alone.
const Seeker kSeekers[] = {{20000201, "陈静", "服务员", 0, 24},
                           {20000202, "刘洋", "厨师", 1, 30},
                           {20000203, "杨帆", "收银员", 0, 21},
                           {20000204, "黄磊", "店长", 1, 33}};
}  // namespace

struct PreferSeekerService::State {
    std::mutex mutex;
    std::map<uint64_t, std::set<uint64_t>> pushed;  // by acting user
    std::shared_ptr<PeerStore> store;

    // Called with the lock held. Writes the user's whole set as an array in ascending order, such
    // as [20000201,20000203], replacing the earlier row.
    void keep(uint64_t user) {
        if (store) store->write(kOffersKind, std::to_string(user), Json(pushed[user]).dump());
    }
};

PreferSeekerService::PreferSeekerService() : state_(std::make_shared<State>()) {}
PreferSeekerService::~PreferSeekerService() = default;

void PreferSeekerService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kOffersKind)) {
        if (!kept.is_array()) continue;
        std::set<uint64_t> uids;
        for (const auto& uid : kept)
            if (uid.is_number_unsigned()) uids.insert(uid.get<uint64_t>());
        // The sizes differ when an entry was not an unsigned number or came twice, and then the
        // whole row is passed over: [20000201,"x"] leaves one uid against two entries.
        if (uids.size() == kept.size()) state_->pushed[user] = std::move(uids);
    }
}

void PreferSeekerService::install(HttpPeer& peer) {
    // Shared with both handlers, so the state lives on if the service is destroyed first.
    auto s = state_;
    auto record = [](const Seeker& seeker, bool pushed) {
        return Json{{"uid", std::to_string(seeker.uid)}, {"name", seeker.name}, {"applyposition", seeker.position},
                    {"sex", seeker.sex}, {"age", seeker.age}, {"ispush", pushed ? 1 : 0}};
    };
    peer.onHandler("GET", kListPath, [s, record](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return inner(Json{{"resultcode", -100}, {"resultmsg", "请先登录"}});
        std::lock_guard lock(s->mutex);
        // A user seen for the first time gets an empty set here, in memory only; nothing is stored
        // until an invitation.
        const auto& pushed = s->pushed[*user];
        Json list = Json::array();
        for (const auto& seeker : kSeekers) list.push_back(record(seeker, pushed.count(seeker.uid) > 0));
        return inner(Json{{"resultcode", 0}, {"resultmsg", ""}, {"result", list}});
    });
    peer.onHandler("POST", kResultPath, [s, record](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return inner(Json{{"resultcode", -100}, {"resultmsg", "请先登录"}});
        std::string uids;
        // When the field is repeated, the last value counts.
        for (const auto& [key, value] : request.formPairs())
            if (key == "to_uids") uids = value;
        std::lock_guard lock(s->mutex);
        Json list = Json::array();
        std::stringstream parts(uids);
        for (std::string part; std::getline(parts, part, ',');) {
            // Text that is no number gives 0, which matches no seeker, so "20000201,abc,20000204"
            // invites two and skips the middle part without an error.
            const uint64_t uid = std::strtoull(part.c_str(), nullptr, 10);
            for (const auto& seeker : kSeekers)
                if (seeker.uid == uid) {
                    // A uid named twice is stored once but listed twice in the answer. Inviting
                    // someone again succeeds as well.
                    s->pushed[*user].insert(uid);
                    list.push_back(record(seeker, true));
                }
        }
        // No known uid in the request: the set has not changed, so nothing is written.
        if (list.empty()) return inner(Json{{"resultcode", 1}, {"resultmsg", "没有可邀请的求职者"}});
        s->keep(*user);
        return inner(Json{{"resultcode", 0}, {"resultmsg", "邀请已发出"}, {"result", list}});
    });
}

}  // namespace peer

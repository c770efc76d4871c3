/*
 * Serves each user's list of phone looks page by page, newest first, from memory, writing changes
 * through to a PeerStore when one is set. The handler and the setters share one State under its
 * mutex. A user's list comes either from keepIn, which loads what the store holds, or from of(),
 * which makes it at first use. setFirstStart and setSampled therefore matter only to lists not yet
 * made.
 */
#include "peers/http/PhoneLookService.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"
#include "peers/http/ResumePages.h"
#include "peers/http/WallClock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kLooksKind = "phone looks";

// The inner object travels as a string within the outer one, so a client parses JSON twice.
HttpReply reply(const std::string& code, const Json& inner) {
    return HttpReply::json(Json{{"respCode", code}, {"respData", inner.dump()}}.dump());
}
}  // namespace

struct PhoneLookService::State {
    std::function<int64_t()> nowMs = systemNowMs;
    int64_t firstStart = 0;
    std::mutex mutex;
    std::map<uint64_t, std::vector<Json>> looks;  // newest first
    std::function<bool(uint64_t)> sampled;
    std::shared_ptr<ResumePages> pages;
    std::shared_ptr<PeerStore> store;

    // Called with the lock held.
    void write(uint64_t uid) const {
        // Rewrites the user's whole list. looks.at throws for a user without one, so of(uid) has
        // to come first.
        if (store) store->write(kLooksKind, std::to_string(uid), Json(looks.at(uid)).dump());
    }

    // Called with the lock held.
    std::vector<Json>& of(uint64_t uid) {
        // Inserting other users into a std::map leaves references valid, so callers may use the
        // returned list for as long as they hold the lock.
        auto it = looks.find(uid);
        if (it != looks.end()) return it->second;
        const int64_t now = nowMs();
        // The entry is made before sampled is asked. A user it turns down gets an empty list that
        // later calls find, so the question is put once; that empty list is not written here.
        auto& list = looks[uid];
        if (sampled && !sampled(uid)) return list;
        // Dated from the home's first start, oldest first: 孙丽, 赵磊, 李娜.
        const auto at = sampleTimes(firstStart, now, 3);
        // The times run oldest first and the list newest first, hence at[2] down to at[0].
        list = {
            Json{{"type", 5}, {"ruserid", 20000001}, {"name", "李娜"}, {"applyposition", "服务员{;}1"},
                 {"sortid", at[2]}, {"sex", 0}, {"age", 23}, {"business", "朝阳"}},
            Json{{"type", 4}, {"ruserid", 30000301}, {"resumeid", 8301}, {"name", "赵磊"}, {"applyposition", "配送员"},
                 {"sortid", at[1]}, {"phone", "13800138000"}, {"sex", 1}, {"age", 28}, {"business", "海淀"},
                 {"trade", "物流"}, {"educational", "高中"}},
            Json{{"type", 4}, {"ruserid", 30000302}, {"resumeid", 8302}, {"name", "孙丽"}, {"applyposition", "收银员"},
                 {"sortid", at[0]}, {"phone", "13900139000"}, {"sex", 0}, {"age", 35}, {"business", "东城"},
                 {"trade", "零售"}},
        };
        write(uid);
        return list;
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
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kLooksKind)) {
        // One entry that is no object or lacks an integer sortid drops the user's whole row, as
        // addLooks reads that field as a number. An empty array fits and counts as a list, so of()
        // adds no samples to it.
        const bool fits = kept.is_array() && std::all_of(kept.begin(), kept.end(), [](const Json& look) {
            return look.is_object() && look.value("sortid", Json()).is_number_integer();
        });
        if (fits) state_->looks[user] = kept.get<std::vector<Json>>();
    }
}

void PhoneLookService::addLooks(uint64_t uid, size_t count) {
    std::lock_guard lock(state_->mutex);
    auto& list = state_->of(uid);
    // New looks go behind the oldest, a minute apart, which keeps the list newest first: with an
    // oldest sortid of 600000, two more get 540000 and 480000.
    int64_t oldest = list.empty() ? state_->nowMs() : list.back().value("sortid", int64_t(0));
    for (size_t i = 0; i < count; ++i) {
        // The size grows with each push, so ids and names move on: after the three samples come
        // 31000003 and then 31000004.
        const uint64_t seeker = 31000000 + list.size();
        list.push_back(Json{{"type", 4}, {"ruserid", seeker}, {"name", "求职者" + std::to_string(list.size())},
                            {"applyposition", "普工"}, {"sortid", oldest - int64_t(i + 1) * 60000},
                            {"phone", "1370000" + std::to_string(1000 + list.size())}, {"sex", 1}, {"age", 30},
                            {"business", "丰台"}});
    }
    state_->write(uid);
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
    // The handler shares the state, not the service, so it still works after the service is
    // destroyed.
    auto s = state_;
    peer.onHandler("GET", kPath, [s](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return reply("-100", Json{{"resultcode", -100}, {"resultmsg", "请先登录"}});
        // Missing or non-numeric text gives 0 and, like a negative number, becomes page 1.
        long page = std::strtol(request.queryValue("p").c_str(), nullptr, 10);
        if (page < 1) page = 1;
        std::lock_guard lock(s->mutex);
        const auto& list = s->of(*uid);
        Json rows = Json::array();
        // Page 2 starts at index kPageSize. A page past the end skips the loop and answers an
        // empty result with resultcode 0.
        for (size_t i = size_t(page - 1) * kPageSize; i < list.size() && rows.size() < kPageSize; ++i)
            rows.push_back(s->pages ? s->pages->withPage(list[i]) : list[i]);
        return reply("0", Json{{"resultcode", 0}, {"result", rows}});
    });
}

}  // namespace peer

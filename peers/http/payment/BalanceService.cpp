/*
 * Keeps one yuan balance per user in a map and answers it over HTTP. Methods and the installed
 * handler work on one shared state under its mutex, and both setting and charging write the new
 * value to the store when one is attached. The handler holds its own reference to that state, so
 * it keeps working after the service object is gone.
 */
#include "peers/http/payment/BalanceService.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace peer {

namespace {

constexpr const char* kPromotionBalancesKind = "promotion balance";

}  // namespace

struct BalanceService::State {
    mutable std::mutex mutex;
    std::map<uint64_t, double> balances;
    bool failing = false;
    std::shared_ptr<PeerStore> store;

    // A user seen for the first time is entered with the default, so even a read adds to the map.
    // The caller holds the mutex.
    double& of(uint64_t user) { return balances.try_emplace(user, kDefaultBalance).first->second; }
    void keep(uint64_t user) {
        if (store) store->write(kPromotionBalancesKind, std::to_string(user), nlohmann::json(of(user)).dump());
    }
};

BalanceService::BalanceService() : state_(std::make_shared<State>()) {}
BalanceService::~BalanceService() = default;

void BalanceService::setBalance(uint64_t user, double yuan) {
    std::lock_guard lock(state_->mutex);
    state_->of(user) = yuan;
    state_->keep(user);
}

double BalanceService::balance(uint64_t user) const {
    std::lock_guard lock(state_->mutex);
    return state_->of(user);
}

bool BalanceService::charge(uint64_t user, double yuan) {
    std::lock_guard lock(state_->mutex);
    double& held = state_->of(user);
    // The tolerance absorbs floating-point rounding: 100 - 99.9 leaves slightly less than 0.1, and
    // a charge of 0.1 must still pass.
    if (yuan > held + 1e-9) return false;
    held -= yuan;
    state_->keep(user);
    return true;
}

void BalanceService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    // A record that is not a number is skipped, so that user's current balance stays.
    for (const auto& [user, yuan] : readJsonById(*state_->store, kPromotionBalancesKind))
        if (yuan.is_number()) state_->balances[user] = yuan.get<double>();
}

void BalanceService::setFailure(bool fail) {
    std::lock_guard lock(state_->mutex);
    state_->failing = fail;
}

void BalanceService::install(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kPath, [s](const HttpExchange& request) {
        using Json = nlohmann::ordered_json;
        std::lock_guard lock(s->mutex);
        if (s->failing) return HttpReply::text("busy", "text/plain", 500);
        auto user = request.ticketUser();
        if (!user) return HttpReply::json(Json{{"respCode", 1}, {"errMsg", "请先登录"}}.dump());
        if (request.queryValue("type") != "1,2")
            return HttpReply::json(Json{{"respCode", 1}, {"errMsg", "账户类型错误"}}.dump());
        return HttpReply::json(Json{{"respCode", 0}, {"errMsg", ""}, {"respData", s->of(*user)}}.dump());
    });
}

}  // namespace peer

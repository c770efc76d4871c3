#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace peer {

class PeerStore;

// The promotion balance on the local web API: GET "/comm/pmc/balance" with "type" "1,2" answers
// the acting user's balance in yuan under respData (no ticket: respCode 1 "请先登录"; another
// type: respCode 1). Every user starts at 100 yuan. Thread-safe.
class BalanceService {
public:
    static constexpr const char* kPath = "/comm/pmc/balance";
    static constexpr double kDefaultBalance = 100;

    BalanceService();
    ~BalanceService();
    BalanceService(const BalanceService&) = delete;
    BalanceService& operator=(const BalanceService&) = delete;

    void install(HttpPeer& peer);
    // Keeps the balances in `store`: those kept take the place of the ones set so far, and each
    // change is written.
    void keepIn(std::shared_ptr<PeerStore> store);

    void setBalance(uint64_t user, double yuan);
    double balance(uint64_t user) const;
    // Takes money from the balance (false when it does not cover it), for the services that sell.
    bool charge(uint64_t user, double yuan);
    void setFailure(bool fail);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class PeerStore;

// The account optimisation on the local web API, for the acting user of the ticket cookie (none:
// resultcode -1 "请先登录"): the positions each kind of optimisation would help
// ("/doduzor/forwarding/optimizeditems", GET "type" "0" refresh, "1" VIP refresh, "2" make premium,
// "3" extend premium; an unknown type is refused with resultcode 1), applying one kind to positions
// ("/doduzor/batchdooptimized", POST "type" and "ids" joined by ","; the ids acted on leave that
// kind's list and come back as "result") and yesterday's counts ("/doduzor/forwarding/yesterdaydata").
// Given the users' own positions (setItemsOf), each list is the positions of the user that kind
// would help, asked afresh each time; else every user starts from the same lists: 3 refresh, 12
// VIP refresh, 2 premium, 1 extension.
// Thread-safe.
class OptimizeService {
public:
    struct Item {
        std::string id;
        std::string title;
    };
    static constexpr const char* kItemsPath = "/doduzor/forwarding/optimizeditems";
    static constexpr const char* kBatchPath = "/doduzor/batchdooptimized";
    static constexpr const char* kYesterdayPath = "/doduzor/forwarding/yesterdaydata";

    OptimizeService();
    ~OptimizeService();
    OptimizeService(const OptimizeService&) = delete;
    OptimizeService& operator=(const OptimizeService&) = delete;

    void install(HttpPeer& peer);
    // Keeps the ids each user's batches took in the store, a row each, read as a list is asked
    // for, so they stay off the user's lists at the next start (an earlier version's one record
    // per user moves into rows once). Call before the first request.
    void keepIn(std::shared_ptr<PeerStore> store);

    // The list of a kind for every user from now on (users' own changes are dropped).
    void setItems(const std::string& type, std::vector<Item> items);
    // Requests of that kind (items and batch) answer HTTP 500 while set.
    void setItemsFailure(const std::string& type, bool fail);
    void setBatchFailure(const std::string& type, bool fail);
    // Called (outside the lock) with the ids of each batch that was done, so the positions'
    // own service can refresh them or make them premium.
    using Apply = std::function<void(uint64_t user, const std::string& type, const std::vector<std::string>& ids)>;
    void setApply(Apply apply);
    // The user's own positions a kind of optimisation would help, by type; called under the
    // service's lock.
    void setItemsOf(std::function<std::vector<Item>(uint64_t user, const std::string& type)> itemsOf);
    // The user's current list of a kind.
    std::vector<Item> items(uint64_t user, const std::string& type) const;
    static std::vector<Item> defaultItems(const std::string& type);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

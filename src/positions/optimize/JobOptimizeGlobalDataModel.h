#pragma once

#include "foundation/Observable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One position the server advises acting on.
struct JobOptimizePositionDataModel {
    std::string pid;
    std::string title;
};

using JobOptimizePositionList = std::vector<std::shared_ptr<JobOptimizePositionDataModel>>;

// The account optimisation's shared state: where the check stands and the positions of each kind
// from the last successful check. Every assignment of the state tells the observers (also when the
// value is the same). Main thread.
class JobOptimizeGlobalDataModel {
public:
    enum State : uint64_t {
        kInitial = 0,    // no check has started
        kChecked = 1,    // the check answered; the lists hold the candidates (possibly none)
        kChecking = 2,   // a check runs or is about to
        kOptimized = 4,  // the one-tap optimisation finished
        kFailed = 6,     // the check failed
    };
    // Type strings of the four kinds, as the server names them.
    static constexpr const char* kRefreshType = "0";
    static constexpr const char* kVipRefreshType = "1";
    static constexpr const char* kPromotionType = "2";
    static constexpr const char* kDealyPromotionType = "3";

    using StateObserver = std::function<void(uint64_t oldState, uint64_t newState)>;

    uint64_t currentState() const { return currentState_.get(); }
    void setCurrentState(uint64_t state) { currentState_.set(state); }
    fd::ObservationId observeCurrentState(StateObserver observer) { return currentState_.observe(std::move(observer)); }
    void unobserveCurrentState(fd::ObservationId id) { currentState_.unobserve(id); }

    // Null: no list (no successful check, or the kind was not asked for).
    std::shared_ptr<JobOptimizePositionList> refreshDataArray;
    std::shared_ptr<JobOptimizePositionList> vipRefreshDataArray;
    std::shared_ptr<JobOptimizePositionList> promotionDataArray;
    std::shared_ptr<JobOptimizePositionList> dealyPromotionDataArray;

    bool isRefresh() const { return holdsAny(refreshDataArray); }
    bool isVIPRefresh() const { return holdsAny(vipRefreshDataArray); }
    bool isPromotion() const { return holdsAny(promotionDataArray); }
    bool isDealyPromotion() const { return holdsAny(dealyPromotionDataArray); }
    bool isOptimize() const { return isRefresh() || isVIPRefresh() || isPromotion() || isDealyPromotion(); }

private:
    static bool holdsAny(const std::shared_ptr<JobOptimizePositionList>& list) { return list && !list->empty(); }

    fd::Observable<uint64_t> currentState_{kInitial};
};

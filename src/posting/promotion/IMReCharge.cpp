/*
 * Keeps one process-wide list of recharge requests in call order: imTesselReChargeWithTypeWithDesc
 * appends, requests reads and clearRequests empties.
 */
#include "posting/promotion/IMReCharge.h"

#include <mutex>

namespace {
// Guards the list behind recorded(), so every caller of recorded() takes this lock first.
std::mutex requestsMutex;
std::vector<IMReCharge::Request>& recorded() {
    static std::vector<IMReCharge::Request> list;
    return list;
}
}  // namespace

std::shared_ptr<IMReCharge> IMReCharge::initWithViewController(const std::shared_ptr<ui::ViewController>& screen) {
    auto recharge = std::make_shared<IMReCharge>();
    recharge->viewController = screen;
    return recharge;
}

void IMReCharge::imTesselReChargeWithTypeWithDesc(const std::string& productName, int64_t type,
                                                  const std::string& desc) {
    std::lock_guard lock(requestsMutex);
    recorded().push_back({productName, type, desc});
}

std::vector<IMReCharge::Request> IMReCharge::requests() {
    // The return value is copied while the lock is held, so the caller owns a snapshot.
    std::lock_guard lock(requestsMutex);
    return recorded();
}

void IMReCharge::clearRequests() {
    std::lock_guard lock(requestsMutex);
    recorded().clear();
}

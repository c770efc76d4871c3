#include "hub/support/JobLoginGate.h"

#include "storage/memory/IMMemMgr.h"

std::function<bool(bool)>& JobLoginGate::hook() {
    static std::function<bool(bool)> installed;
    return installed;
}

bool JobLoginGate::needLogin(bool ask) {
    if (hook()) return hook()(ask);
    return IMMemMgr::sharedInstance().bFreeLogin;
}

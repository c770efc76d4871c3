/*
 * Copies the current screen, user and time into the crash reporter's custom values, reading the
 * user from the in-memory state on each call.
 */
#include "CrashUserInfo.h"

#include "IMMemMgr.h"

#include "foundation/Clock.h"
#include "services/CrashReporter.h"

void addCrashUserInfo(const std::string& className)
{
    auto& reporter = fd::CrashReporter::shared();
    reporter.setCustomValue("clsn", className);
    // An id of 0 or below counts as logged out, just like an absent one.
    if (auto uid = IMMemMgr::sharedInstance().uid.get(); uid && *uid > 0)
        reporter.setCustomValue("uid", std::to_string(*uid));
    else
        reporter.removeCustomValue("uid");  // a logged-out screen must not name the previous user
    reporter.setCustomValue("opt", fd::clock().now());
}

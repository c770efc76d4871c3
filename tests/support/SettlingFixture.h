#pragma once

#include "net/HttpTransport.h"
#include "tests/support/UsageReports.h"

#include "foundation/RunLoop.h"

#include <cstddef>

// Mixed into a fixture that waits for its own requests. A request an earlier test left open for
// good (its loop was reset) is not this test's: set-up notes `runningBefore()`.
class SettlingFixture {
protected:
    static void settleUsageReports() { settleTestUsageReports(); }

    // Every request this test started, and any its handlers start, is answered and handled; false
    // if one is still open after 10 s.
    static bool requestsAnswered() {
        auto& loop = fd::RunLoop::main();
        auto none = [] { return HttpTransport::shared().runningCount() <= runningBefore(); };
        loop.runUntilIdle();
        while (!none()) {
            if (!loop.runUntil(none)) return false;
            loop.runUntilIdle();
        }
        return true;
    }

    static size_t& runningBefore() {
        static size_t count = 0;
        return count;
    }
};

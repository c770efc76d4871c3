#pragma once

#include "net/HttpTransport.h"
#include "tests/support/UsageReports.h"

#include "foundation/RunLoop.h"

#include <cstddef>
#include <functional>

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

    // Runs until `done`, moving the manual clock (`advance`) a step at a time, and only once every
    // request is answered and handled: the app's time-outs on that clock never run ahead of a slow
    // reply. False if `done` has not come once the clock moved `limit` seconds.
    static bool settleUntil(const std::function<bool()>& done, const std::function<void(double)>& advance,
                            double limit = 20, double step = 0.05) {
        for (double moved = 0;; moved += step) {
            if (!requestsAnswered()) return false;
            // Work of the app's own threads (stores, workers) comes back on the loop.
            if (fd::RunLoop::main().runUntil(done, 0.02) || done()) return true;
            if (moved >= limit) return false;
            advance(step);
        }
    }

    static size_t& runningBefore() {
        static size_t count = 0;
        return count;
    }
};

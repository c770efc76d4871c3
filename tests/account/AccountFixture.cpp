/*
 * Reads the login's usage events back for the tests, settling pending reports first so that none
 * is missed.
 */
#include "AccountFixture.h"

#include "tests/net/UsageEventReading.h"
#include "tests/support/UsageReports.h"

#include <algorithm>

void AccountTest::settleReports() { settleTestUsageReports(); }

std::vector<fd::Value> AccountTest::usageEvents() {
    settleReports();
    return usage_events::since(http_, startTime_);
}

std::vector<int64_t> AccountTest::loginSteps() {
    std::vector<int64_t> steps;
    for (const auto& event : usageEvents())
        if (event.value("k", "") == "tjob_login_step") steps.push_back(std::strtoll(event.value("step", "").c_str(), nullptr, 10));
    return steps;
}

std::vector<int64_t> AccountTest::loginStepsThroughConnectionLogin() {
    auto steps = loginSteps();
    auto connected = std::find(steps.begin(), steps.end(), 10);
    // The step 10 itself stays: 0, 5, 1, 2, 10, 3 becomes 0, 5, 1, 2, 10. Without a 10 the list is
    // returned whole.
    if (connected != steps.end()) steps.erase(connected + 1, steps.end());
    return steps;
}

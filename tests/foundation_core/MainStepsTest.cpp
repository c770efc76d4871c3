#include "LoopFixture.h"

#include "foundation/MainQueue.h"
#include "foundation/MainSteps.h"

#include <string>
#include <vector>

namespace {

class MainStepsTest : public LoopFixture {};

// Work that adds steps at two depths, in the order plain calls would run it:
// a, then b (adding b1, b2, and b1 adding b11), then c.
void nestedWork(std::vector<std::string>& order) {
    order.push_back("a");
    fd::MainSteps::then([&order] {
        order.push_back("b");
        fd::MainSteps::then([&order] {
            order.push_back("b1");
            fd::MainSteps::then([&order] { order.push_back("b11"); });
        });
        fd::MainSteps::then([&order] { order.push_back("b2"); });
    });
    fd::MainSteps::then([&order] { order.push_back("c"); });
}

const std::vector<std::string> kPlainOrder{"a", "b", "b1", "b11", "b2", "c"};

TEST_F(MainStepsTest, StepsRunOneTaskEachInThePlainCallsOrder)
{
    std::vector<std::string> order;
    fd::MainSteps::start([&order] { nestedWork(order); });
    EXPECT_EQ(order, std::vector<std::string>{"a"}) << "only the first step runs at once";
    // A task posted now comes after the next step, not after the whole run.
    fd::dispatchMain([&order] { order.push_back("posted"); });
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "posted", "b1", "b11", "b2", "c"}));
    EXPECT_FALSE(fd::MainSteps::inStep());
}

TEST_F(MainStepsTest, OutsideARunEveryStepRunsAtOnce)
{
    std::vector<std::string> order;
    nestedWork(order);
    EXPECT_EQ(order, kPlainOrder);
    EXPECT_FALSE(fd::MainSteps::inStep());
}

}  // namespace

#pragma once

#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

// Each test starts on an empty main loop with a manual clock at a fixed time.
class LoopFixture : public ::testing::Test {
protected:
    static constexpr double kStart = 1'700'000'000.0;

    void SetUp() override
    {
        fd::RunLoop::main().resetForTesting();
        clock = fd::ManualClock::install(kStart);
    }

    void TearDown() override
    {
        fd::RunLoop::main().resetForTesting();
        fd::setClock(nullptr);
    }

    double elapsed() const { return clock->now() - kStart; }

    std::shared_ptr<fd::ManualClock> clock;
};

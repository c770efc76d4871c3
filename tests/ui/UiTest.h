#pragma once

#include "foundation/RunLoop.h"
#include "ui/Driver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

// Every screen test starts from a clean application with a key window on the manual clock.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    void TearDown() override {
        window.reset();
        ui::drive::resetForTesting();
    }
    std::shared_ptr<ui::Window> window;
};

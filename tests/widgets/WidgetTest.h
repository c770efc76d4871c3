/*
 * Gives each test a newly reset driver window, and resets the IMUIUtility state before and after
 * its body.
 */
#pragma once

#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include <gtest/gtest.h>

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
    }
    void TearDown() override { IMUIUtility::resetForTesting(); }
    std::shared_ptr<ui::Window> window;
};

/*
 * Gives each settings test its own home folder, window and user state, and helpers to read and
 * write stored key values. SetUp resets the process-wide singletons before setting the user id,
 * and TearDown resets them again before removing the folder.
 */
#pragma once

#include "foundation/Clock.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

// A fresh home, the manual clock, a window and a logged-in user (700).
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts up over the whole process, so each test gets its own folder name.
        static int counter = 0;
        home_ = freshTestHome("settings", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        IMMemMgr::sharedInstance().uid.set(700);
    }
    void TearDown() override {
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        // Drops any clock a derived fixture installed, so it cannot leak into the next test.
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    static std::optional<std::string> storedValue(const std::string& key) {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(key);
    }
    static void storeValue(const std::string& key, const std::string& value) {
        IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(value, key);
    }

    std::shared_ptr<ui::Window> window;

private:
    std::filesystem::path home_;
};

#pragma once

#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/TimeZone.h"
#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <functional>

// A fresh home folder, defaults, user state and manual clock for every test.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fd::RunLoop::main();  // this thread is the main thread
        home_ = std::filesystem::temp_directory_path() /
                ("tessel-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        fd::AppFolders::shared().setHome(home_.string());
        fd::UserDefaults::standard().reload();
        clock_ = std::make_shared<fd::ManualClock>(1'700'000'000.0);
        fd::setClock(clock_);
        fd::TimeZone::setDevice(fd::TimeZone::china());
        IMMemMgr::sharedInstance().resetForTesting();
        fd::RunLoop::main().resetForTesting();
    }

    void TearDown() override {
        // Observers go first: they refer to the finished test's locals, and queued work may
        // still post a user-state change.
        for (auto& cleanup : cleanups_) cleanup();
        cleanups_.clear();
        fd::RunLoop::main().runUntilIdle();
        fd::RunLoop::main().resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::setClock(nullptr);
        fd::TimeZone::setDevice(std::nullopt);
        std::filesystem::remove_all(home_);
    }

    // Observes a user-state value for this test only.
    template <class T, class F>
    void observe(fd::Observable<T>& value, F callback) {
        auto id = value.observe(std::move(callback));
        cleanups_.push_back([&value, id] { value.unobserve(id); });
    }

    void login(int64_t uid) { IMMemMgr::sharedInstance().uid.set(uid); }

    std::string documentsFile(const std::string& name) { return fd::AppFolders::shared().documents() + "/" + name; }

    // The table names of a database file, read on a connection of the test's own.
    std::set<std::string> tablesOf(const std::string& fileName) {
        SqliteDatabase db(documentsFile(fileName));
        std::set<std::string> names;
        if (!db.open()) return names;
        auto rs = db.executeQuery("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (rs && rs->next()) names.insert(*rs->stringForColumn("name"));
        return names;
    }

    // Runs the main loop until cond holds (queued work posts its user-state changes there).
    bool waitFor(const std::function<bool()>& cond) { return fd::RunLoop::main().runUntil(cond, 10); }

    std::filesystem::path home_;
    std::vector<std::function<void()>> cleanups_;
    std::shared_ptr<fd::ManualClock> clock_;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

/*
 * Gives customer screen tests a clean, repeatable environment and short ways to find and tap what
 * is on screen. SetUp builds it from the bottom up: home directory, resources, screen size, zone
 * and clock, user, window content and database. TearDown takes it apart again so that shared
 * singletons don't carry state into the next test. A derived fixture pushes its screens onto
 * navigation and reads results through db.
 */
#pragma once

#include "foundation/Bundle.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/TimeZone.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/sheet/IMActionSheet.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh home with a logged-in user's database, the manual clock on 3 June 2015 in China,
// the string table, and a navigation stack in the key window.
class CustomersTest : public ::testing::Test {
protected:
    static constexpr int64_t kUid = 20150603;

    void SetUp() override {
        static int counter = 0;
        // The counter grows with each test in the process, so each one gets a home directory name
        // of its own.
        home_ = freshTestHome("customers-card", std::to_string(counter++));
        // Without the variable the bundle keeps its current resources path, and text() looks its
        // strings up there.
        if (const char* source = std::getenv("TESSEL_SOURCE_DIR"))
            fd::Bundle::main().setResourcesPath(std::string(source) + "/resources");
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        // Comes before setTime, which names no zone itself when it turns the calendar fields into
        // an instant.
        fd::TimeZone::setDevice(fd::TimeZone::china());
        setTime(10, 0);
        IMMemMgr::sharedInstance().resetForTesting();
        // Set before the database is created, so that it is opened for this user.
        IMMemMgr::sharedInstance().uid.set(kUid);
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        db = IMPrivateDatabaseManageObject::create();
    }
    // Screens and window are released while the database still exists, and the home directory is
    // removed last, after db has been let go.
    void TearDown() override {
        IMUIUtility::resetForTesting();
        navigation.reset();
        window.reset();
        fd::RunLoop::main().resetForTesting();
        db.reset();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::TimeZone::setDevice(std::nullopt);
        std::filesystem::remove_all(home_);
    }
    // 3 June 2015 at this time of day in China.
    void setTime(int hour, int minute) {
        fd::DateComponents when;
        when.year = 2015, when.month = 6, when.day = 3, when.hour = hour, when.minute = minute;
        // The cast is to a reference, so it throws std::bad_cast if the current clock isn't a
        // ManualClock.
        dynamic_cast<fd::ManualClock&>(fd::clock()).set(*fd::Calendar().date(when));
    }
    // False means either that the text isn't on screen or that the tap didn't succeed.
    bool tapText(const std::string& text) {
        auto* view = ui::drive::findByText(*window, text);
        return view && ui::drive::tap(*view);
    }
    bool shows(const std::string& text) { return ui::drive::findByText(*window, text) != nullptr; }
    // Taps a button of the action sheet on screen by its title.
    bool tapSheetButton(const std::string& title) {
        auto* sheet = ui::drive::find<IMActionSheet>(*window);
        if (!sheet) return false;
        // The cancel button stands outside the table, so it is compared first and tapped directly.
        // For the others the button index is also the row in section 0.
        if (sheet->cancelBtn && sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()) == title)
            return ui::drive::tap(*sheet->cancelBtn);
        for (int i = 0; i < sheet->numberOfDesAndOtherButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title) return ui::drive::selectRow(*sheet->tableView, {0, i});
        return false;
    }
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<IMPrivateDatabaseManageObject> db;
};

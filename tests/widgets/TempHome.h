/*
 * Gives a test its own home folder and user defaults by pointing AppFolders at a fresh directory,
 * which is deleted again on destruction.
 */
#pragma once

#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"

#include <unistd.h>

#include <filesystem>
#include <string>

// A throw-away home folder (and so user defaults) for one test.
class TempHome {
public:
    TempHome() {
        static int counter = 0;
        // The process id separates parallel runs, the counter separates instances within one run.
        dir_ = std::filesystem::temp_directory_path() /
               ("tessel-widgets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        fd::AppFolders::shared().setHome(dir_.string());
        // Has to follow setHome(), so the defaults are read from the new folder.
        fd::UserDefaults::standard().reload();
    }
    ~TempHome() { std::filesystem::remove_all(dir_); }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

private:
    std::filesystem::path dir_;
};

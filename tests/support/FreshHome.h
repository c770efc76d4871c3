#pragma once

#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <string>
#include <unistd.h>

// An empty home folder of its own for one test (named by the program, the process and NAME), made
// the app's home, with the user defaults read again from it; removed when the program ends.
inline std::filesystem::path freshTestHome(const std::string& program, const std::string& name) {
    auto home = TestFolder::untilExit("tessel-" + program + "-" + std::to_string(::getpid()) + "-" + name);
    fd::AppFolders::shared().setHome(home.string());
    fd::UserDefaults::standard().reload();
    return home;
}

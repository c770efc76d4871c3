#pragma once

#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"

#include <filesystem>
#include <string>
#include <unistd.h>

// An empty home folder of its own for one test (named by the program, the process and NAME), made
// the app's home, with the user defaults read again from it.
inline std::filesystem::path freshTestHome(const std::string& program, const std::string& name) {
    auto home = std::filesystem::temp_directory_path() /
                ("tessel-" + program + "-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    fd::AppFolders::shared().setHome(home.string());
    fd::UserDefaults::standard().reload();
    return home;
}

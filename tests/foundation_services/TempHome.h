/*
 * Points the shared AppFolders and UserDefaults objects at a new temporary directory for as long
 * as one object lives, then deletes that directory.
 */
#pragma once

#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh home folder for one test, removed afterwards.
class TempHome {
public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-services-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made != nullptr ? made : "";
        fd::AppFolders::shared().setHome(path_);
        // The reload has to come after setHome(), so that the shared defaults drop what they held
        // for the previous home.
        fd::UserDefaults::standard().reload();
    }
    ~TempHome() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

#pragma once

#include <mutex>
#include <string>

namespace fd {

// The app's one home folder and the standard folders under it, each created on demand:
//   Documents, Library/Caches, Library/Application Support, Library/Preferences, tmp.
// The home comes from `--home <dir>` (setHomeFromArguments), else env TESSEL_HOME, else $HOME/.tessel;
// with none of them it is empty, and so is every folder under it.
// Tests give each case a fresh home with setHome(tempDir) and then UserDefaults::standard().reload().
class AppFolders {
public:
    static AppFolders& shared();

    void setHome(std::string home);
    // Takes `--home <dir>` or `--home=<dir>` when present; returns whether one was found.
    bool setHomeFromArguments(int argc, const char* const* argv);
    std::string home();

    std::string documents();
    std::string library();
    std::string caches();
    std::string applicationSupport();
    std::string preferences();
    std::string tmp();

    // Creates `path` and its parents when missing; false when it cannot be made a folder.
    static bool ensureFolder(const std::string& path);

private:
    AppFolders();
    std::string folder(const char* relative);

    std::mutex mutex_;
    std::string home_;
};

}  // namespace fd

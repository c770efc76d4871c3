/*
 * Holds one process-wide home path and builds the standard folders from it. Each folder call
 * copies the home under the lock and creates the folder after releasing it, so setHome affects
 * later calls and not paths already handed out.
 */
#include "foundation/AppFolders.h"

#include "foundation/Log.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fd {
namespace {

std::string defaultHome() {
    if (const char* home = std::getenv("TESSEL_HOME"); home != nullptr && *home != '\0') return home;
    if (const char* user = std::getenv("HOME"); user != nullptr && *user != '\0')
        return (std::filesystem::path(user) / ".tessel").string();
    // No shared fallback (a folder under /tmp may belong to another user): no home at all.
    return {};
}

// Makes the path absolute against the current directory, so a later change of directory does not
// move the home. An empty path stays empty, and a failed conversion returns the input.
std::string absolute(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return path;
    full = full.lexically_normal();
    // The root "/" has no file name either, but it has no relative part, so it is kept.
    if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();  // "a/b/" -> "a/b"
    return full.string();
}

}  // namespace

AppFolders& AppFolders::shared() {
    static AppFolders instance;
    return instance;
}

AppFolders::AppFolders() : home_(absolute(defaultHome())) {}

void AppFolders::setHome(std::string home) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty argument goes back to the default, reading the environment again.
    home_ = home.empty() ? absolute(defaultHome()) : absolute(home);
}

// The first usable option wins. A final "--home" without a value and a bare "--home=" are skipped.
bool AppFolders::setHomeFromArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc && argv != nullptr; ++i) {
        if (argv[i] == nullptr) continue;
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc && argv[i + 1] != nullptr) {
            setHome(argv[i + 1]);
            return true;
        }
        if (std::strncmp(argv[i], "--home=", 7) == 0 && argv[i][7] != '\0') {
            setHome(argv[i] + 7);
            return true;
        }
    }
    return false;
}

std::string AppFolders::home() {
    std::lock_guard<std::mutex> lock(mutex_);
    return home_;
}

bool AppFolders::ensureFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The outcome is judged by whether a folder is there now, because create_directories also
    // returns false when it already existed.
    if (std::filesystem::is_directory(path, error)) return true;
    FD_LOG("cannot create folder %s", path.c_str());
    return false;
}

std::string AppFolders::folder(const char* relative) {
    const std::string base = home();
    if (base.empty()) return {};  // never relative to wherever the process runs
    std::string path = (std::filesystem::path(base) / relative).string();
    ensureFolder(path);
    return path;
}

std::string AppFolders::documents() { return folder("Documents"); }
std::string AppFolders::library() { return folder("Library"); }
std::string AppFolders::caches() { return folder("Library/Caches"); }
std::string AppFolders::applicationSupport() { return folder("Library/Application Support"); }
std::string AppFolders::preferences() { return folder("Library/Preferences"); }
std::string AppFolders::tmp() { return folder("tmp"); }

}  // namespace fd

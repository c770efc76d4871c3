/*
 * Checks how the shared AppFolders object chooses its home directory and makes standard folders
 * beneath it. The object outlives each test, so a test that moves the home points it back before
 * ending. Homes come from command-line arguments, an explicit path or, when that path is empty,
 * the environment. Folder getters are compared with paths built separately from the temporary
 * home.
 */
#include "foundation/AppFolders.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using fd::AppFolders;

TEST(AppFoldersTest, CreatesEachFolderUnderTheHomeOnDemand) {
    TempHome home;
    AppFolders& folders = AppFolders::shared();
    EXPECT_EQ(folders.home(), home.path());
    EXPECT_FALSE(fs::exists(fs::path(home.path()) / "Documents"));

    struct Case {
        std::function<std::string()> folder;
        const char* relative;
    };
    // Each getter sits in a lambda so that it runs when the loop reaches its row, not while the
    // table is being built.
    std::vector<Case> cases = {
        {[&] { return folders.documents(); }, "Documents"},
        {[&] { return folders.library(); }, "Library"},
        {[&] { return folders.caches(); }, "Library/Caches"},
        {[&] { return folders.applicationSupport(); }, "Library/Application Support"},
        {[&] { return folders.preferences(); }, "Library/Preferences"},
        {[&] { return folders.tmp(); }, "tmp"},
    };
    for (const Case& c : cases) {
        std::string path = c.folder();
        EXPECT_EQ(path, (fs::path(home.path()) / c.relative).string());
        EXPECT_TRUE(fs::is_directory(path)) << c.relative;
        EXPECT_EQ(c.folder(), path);  // asking again is harmless
    }
}

TEST(AppFoldersTest, HomeFromArgumentsEnvironmentOrDefault) {
    TempHome home;
    AppFolders& folders = AppFolders::shared();

    const char* spaced[] = {"tessel", "--verbose", "--home", "/tmp/one"};
    EXPECT_TRUE(folders.setHomeFromArguments(4, spaced));
    EXPECT_EQ(folders.home(), "/tmp/one");

    const char* joined[] = {"tessel", "--home=/tmp/two/"};
    EXPECT_TRUE(folders.setHomeFromArguments(2, joined));
    EXPECT_EQ(folders.home(), "/tmp/two");

    // A flag with no value after it must return false and leave the earlier home, /tmp/two, in
    // place.
    const char* missingValue[] = {"tessel", "--home"};
    EXPECT_FALSE(folders.setHomeFromArguments(2, missingValue));
    EXPECT_EQ(folders.home(), "/tmp/two");

    // A relative home is taken from the working folder so later chdir calls do not move it.
    folders.setHome("relative/home");
    EXPECT_EQ(folders.home(), (fs::current_path() / "relative/home").string());

    // The values are copied into strings because the setenv and unsetenv calls below can
    // invalidate the pointers getenv returned. The pointers are later tested just for null, which
    // tells an unset variable from an empty one.
    const char* saved = std::getenv("TESSEL_HOME");
    std::string savedValue = saved ? saved : "";
    const char* user = std::getenv("HOME");
    std::string userValue = user ? user : "";
    ::setenv("TESSEL_HOME", home.path().c_str(), 1);
    folders.setHome("");
    EXPECT_EQ(folders.home(), home.path());
    ::unsetenv("TESSEL_HOME");
    ::setenv("HOME", "/tmp/somebody", 1);
    folders.setHome("");
    EXPECT_EQ(folders.home(), "/tmp/somebody/.tessel");
    // TESSEL_HOME has already been removed by this point, so it needs putting back just when it
    // was set before. HOME was overwritten, so it needs an explicit unset in the other case.
    if (saved) ::setenv("TESSEL_HOME", savedValue.c_str(), 1);
    if (user) ::setenv("HOME", userValue.c_str(), 1); else ::unsetenv("HOME");
    folders.setHome(home.path());
}

TEST(AppFoldersTest, AFileInTheWayIsReportedNotHidden) {
    TempHome home;
    std::string blocked = (fs::path(home.path()) / "blocked").string();
    { std::ofstream(blocked) << "x"; }
    // The path exists but is a regular file, so existence alone must not count as success.
    EXPECT_FALSE(AppFolders::ensureFolder(blocked));
    EXPECT_FALSE(AppFolders::ensureFolder(""));
    EXPECT_TRUE(AppFolders::ensureFolder((fs::path(home.path()) / "a/b/c").string()));
}

// The test programs' main(). Each program runs with a home of its own (TESSEL_HOME), an empty
// folder of the temporary folder removed at its end: no test reads or writes the user's home,
// and what one program leaves there (usage lines waiting to be sent, defaults) reaches no other.
#include "tests/support/BuildTree.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string prefix = (std::filesystem::temp_directory_path() / "tessel-home-").string();
    const char* inherited = std::getenv("TESSEL_HOME");
    // A test program a test starts again (which may end without removing anything) keeps the
    // home of the program that started it.
    if (!inherited || std::string(inherited).rfind(prefix, 0) != 0) {
        // Removed after main(), once the objects the tests left (which may still write there) are gone.
        const auto home = TestFolder::untilExit("tessel-home-" + std::string(program_invocation_short_name) + "-" +
                                                std::to_string(::getpid()));
        ::setenv("TESSEL_HOME", home.c_str(), 1);
    }
    nameTheBuildTree();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

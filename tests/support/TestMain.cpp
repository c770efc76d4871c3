// The test programs' main(). Each program runs with a home of its own (TESSEL_HOME), an empty
// folder of the temporary folder removed at its end: no test reads or writes the user's home,
// and what one program leaves there (usage lines waiting to be sent, defaults) reaches no other.
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    TestFolder home(std::string("tessel-home-") + program_invocation_short_name + "-" + std::to_string(::getpid()));
    ::setenv("TESSEL_HOME", home.string().c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

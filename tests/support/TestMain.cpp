// The test programs' main(). Each program runs with a home of its own (TESSEL_HOME), an empty
// folder of the temporary folder removed at its end: no test reads or writes the user's home,
// and what one program leaves there (usage lines waiting to be sent, defaults) reaches no other.
#include "account/AccountSettings.h"
#include "shell/state/ServiceAddresses.h"
#include "tests/support/BuildTree.h"
#include "tests/support/Nowhere.h"
#include "tests/support/StrayRequests.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Every test starts from the program's addresses: one a test pointed at its peers, which stop
// with it, never reaches the next test (or the work an earlier one left running in the process).
// The account side's hosts, settings of their own that an in-process run of the app sets too, go
// back to their defaults.
class AddressesPerTest : public testing::EmptyTestEventListener {
public:
    // A host no test points at its peers reaches nothing.
    AddressesPerTest() : start_(nowhere()) { ServiceAddresses::shared().replace(start_); }
    void OnTestEnd(const testing::TestInfo&) override {
        ServiceAddresses::shared().replace(start_);
        AccountSettings::shared().resetForTesting();
    }

private:
    static ServiceAddresses::Table nowhere() {
        auto table = ServiceAddresses::shared().table();
        for (auto& [key, address] : table) address = kNowhere;
        return table;
    }
    const ServiceAddresses::Table start_;
};

}  // namespace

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
    testing::UnitTest::GetInstance()->listeners().Append(new AddressesPerTest);
    stray_requests::watch();
    const int code = RUN_ALL_TESTS();
    return stray_requests::report(std::cerr) > 0 ? 1 : code;
}

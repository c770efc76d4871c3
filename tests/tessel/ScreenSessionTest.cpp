/*
 * Checks tessel's command line and its scripted headless runs from the outside, by exit code and
 * printed text. The first test only parses argument lists; the others run the whole program inside
 * the test process. For that, runScript writes a steps file and a settings file into a folder made
 * for the test, calls Runner::run, and leaves what it printed in out and err. The ui driver and
 * AppFolders are shared by the process, so the fixture resets them around each test.
 */
#include "tests/foundation_core/LoopFixture.h"

#include "apps/tessel/Options.h"
#include "apps/tessel/Runner.h"
#include "apps/tessel/Settings.h"

#include "foundation/AppFolders.h"
#include "foundation/TimeoutFactor.h"
#include "tests/support/Nowhere.h"
#include "ui/Driver.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(ScreenOptionsTest, ParsesTheWindowAndScenarioOptions)
{
    struct Case {
        std::vector<const char*> args;
        const char* error;  // "" when the line is fine
        bool headless;
        const char* script;
        // 0 stands for no --window-scale given; it lies outside the accepted 1 to 4, so no valid
        // option can produce it.
        double scale;
    };
    const Case cases[] = {
        {{}, "", false, "", 0},
        {{"--headless"}, "", true, "", 0},
        {{"--script", "steps.txt"}, "", false, "steps.txt", 0},
        {{"--script=-"}, "", false, "-", 0},
        {{"--script", "-", "--headless"}, "", true, "-", 0},
        {{"--window-scale", "2"}, "", false, "", 2},
        {{"--window-scale=1.5"}, "", false, "", 1.5},
        {{"--script"}, "--script needs a value", false, "", 0},
        {{"--window-scale", "0"}, "--window-scale takes a number from 1 to 4", false, "", 0},
        {{"--window-scale", "5"}, "--window-scale takes a number from 1 to 4", false, "", 0},
        {{"--window-scale", "2x"}, "--window-scale takes a number from 1 to 4", false, "", 0},
        {{"--window-scale", "nan"}, "--window-scale takes a number from 1 to 4", false, "", 0},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"tessel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        auto options = tessel::Options::parse(int(argv.size()), argv.data(), error);
        // Only the first argument labels a failure, so the five rows that start with
        // "--window-scale" read alike there.
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(error, c.error) << label;
        // *c.error is the first character: '\0' for "", so options are expected exactly when no
        // error is. A mismatch ends the whole test, leaving later rows unchecked.
        ASSERT_EQ(options.has_value(), !*c.error) << label;
        if (!options)
            continue;
        EXPECT_EQ(options->headless, c.headless) << label;
        EXPECT_EQ(options->script, c.script) << label;
        EXPECT_EQ(options->windowScale, c.scale) << label;
    }
    for (const char* option : {"--headless", "--script", "--window-scale"})
        EXPECT_NE(tessel::Options::usage().find(option), std::string::npos) << option;
}

class ScreenSessionTest : public LoopFixture {
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        ui::drive::resetForTesting();
        // mkdtemp writes the folder's final name over the X's, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "tessel-session-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        fd::AppFolders::shared().setHome("");
        ui::drive::resetForTesting();
        // With an error code remove_all does not throw, so a leftover file cannot fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
        LoopFixture::TearDown();
    }

    // Runs tessel headless with the script, without peers and with every server at an address
    // nothing answers (the default ports are a running tessel's); its exit code.
    int runScript(const std::string& script)
    {
        const std::string file = (dir / "steps.txt").string(), home = (dir / "home").string(),
                          config = (dir / "tessel.json").string();
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the run reads it.
        std::ofstream(file) << script;
        tessel::Settings settings;
        std::string error;
        for (const auto& key : tessel::Settings::serverKeys())
            EXPECT_TRUE(settings.setAddress(key, key == "pay_centre" ? kNowhereHttps : kNowhere, error)) << error;
        EXPECT_TRUE(settings.setMessagingFallback(kNowhereHostPort));
        EXPECT_TRUE(settings.save(config, error)) << error;
        // args only borrows the characters of file, home and config, which must outlive the run.
        std::vector<const char*> args = {"tessel",      "--home",   home.c_str(), "--config", config.c_str(),
                                         "--no-local-peers", "--headless", "--script", file.c_str()};
        // A test may run several scripts; without this, a check could match an earlier run's text.
        out.str("");
        err.str("");
        return tessel::Runner::run(int(args.size()), args.data(), out, err);
    }

    fs::path dir;
    std::ostringstream out, err;
};

// The exit codes told apart here: 0 for a script that reached its stop, 3 for a step that failed,
// 2 for a scenario that cannot be read or parsed.
TEST_F(ScreenSessionTest, TheScenarioDecidesTheExitCode)
{
    EXPECT_EQ(runScript("show-alert \"Hello\" \"There\" \"OK\"\ntap text \"OK\"\nwait-gone text \"Hello\"\nstop\n"), 0)
        << out.str() << err.str();
    EXPECT_NE(out.str().find("scenario: 4 steps done, stopped"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(", headless"), std::string::npos) << err.str();

    EXPECT_EQ(runScript("wait 0.1\ntap text \"Nothing like it\"\nstop\n"), 3);
    EXPECT_NE(out.str().find("line 2 failed: tap text \"Nothing like it\""), std::string::npos) << out.str();

    // Bad lines are all told before anything starts.
    EXPECT_EQ(runScript("tap\nwait 1\nleap\n"), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("steps.txt: line 1: expected a target"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("steps.txt: line 3: unknown step \"leap\""), std::string::npos) << err.str();

    const std::string home = (dir / "home").string();
    std::vector<const char*> args = {"tessel", "--home", home.c_str(), "--headless", "--script", "/nonexistent/steps"};
    // Called directly, so out and err still hold the previous run's text; the check below
    // therefore looks for a message only this run can print.
    EXPECT_EQ(tessel::Runner::run(int(args.size()), args.data(), out, err), 2);
    EXPECT_NE(err.str().find("cannot read the scenario /nonexistent/steps"), std::string::npos) << err.str();
}

// The end deadline is for a run's local peers: once the run has returned, the process's own end
// (here an exit handler that waits until the deadline has run out) is not cut short by it, as
// the sanitizers' leak check at exit once was, unseen but for the symbolizer it killed.
TEST_F(ScreenSessionTest, TheEndDeadlineLeavesTheProcessesOwnEndAlone)
{
    // This style starts the test binary afresh for the child instead of only forking, which is
    // unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            tessel::Runner::endWithin(1.8);  // main()'s
            const int code = runScript("stop\n");
            std::atexit([] {
                // Bounds the polling, so a deadline that never clears ends in a failure, not a
                // hang.
                const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(10));
                while (tessel::Runner::endDeadlinesWaiting() > 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // Exit handlers are already running, and calling exit again from one is undefined;
                // _Exit ends at once, with a code other than the expected 7.
                if (tessel::Runner::endDeadlinesWaiting() > 0) std::_Exit(1);
            });
            std::exit(code == 0 ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace

/*
 * Runs the real program as a separate headless process on a scripted chat and judges it by what it
 * leaves behind: exit status, printed output and screenshots. Settings, home folder, output and
 * pictures share one temporary folder, which is removed at the end.
 */
#include "peers/http/FreePort.h"
#include "tests/support/TesselProgram.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(ChatScenario, TheDemoJobSeekersChatOpensWithTheResumeButtonAndTheJobCard) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path scenario = fs::path(source) / "tests/recruiting_chat/chat.scenario";
    // The process id keeps test processes running at the same time apart; the removal that follows
    // clears leftovers from an earlier process with the same id.
    const fs::path dir = fs::temp_directory_path() / ("tessel-chat-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    const fs::path config = dir / "tessel.json";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the program starts.
    std::ofstream(config) << peer::localServerSettings(peer::freePort(), peer::freePort());
    const fs::path said = dir / "said.txt";
    // Screenshots land in the working folder.
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM is not set";
    // Error output joins standard output in one file, so a failed check can print both.
    const std::string command = "cd '" + dir.string() + "' && " + tesselProgram() + " --headless --home '" +
                                (dir / "home").string() + "' --config '" + config.string() + "' --script '" +
                                scenario.string() + "' > '" + said.string() + "' 2>&1";
    const int code = std::system(command.c_str());
    std::ifstream in(said);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A failure here leaves the test before the cleanup, so the folder remains for inspection.
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find("steps done, stopped"), std::string::npos) << text;
    // The conversation holds the job seeker's job card.
    const auto dump = text.substr(text.find("ok: dump"));
    EXPECT_NE(dump.find("服务员"), std::string::npos) << dump;
    for (const char* png : {"chat-row.png", "chat-with-seeker.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
    }
    // The copies must be made before the folder is removed.
    if (const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR"))
        for (const char* png : {"chat-row.png", "chat-with-seeker.png"})
            fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}

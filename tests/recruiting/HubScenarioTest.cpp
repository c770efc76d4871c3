/*
 * Runs the built program headless as a child process on a script and judges it from outside: its
 * exit status, its captured output and the screenshot it leaves. One scratch folder holds the
 * home, the settings, the output and the picture. A fatal assertion returns before the folder is
 * removed, so such a run leaves its files to read.
 */
#include "peers/http/FreePort.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(HubScenario, TheDemoAccountsMessageTabShowsItsRows) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path scenario = fs::path(source) / "tests/recruiting/hub.scenario";
    const fs::path dir = fs::temp_directory_path() / ("tessel-hub-" + std::to_string(::getpid()));
    // Process ids come round again, so a folder left under the same name is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    const fs::path config = dir / "tessel.json";
    // The temporary stream closes at the end of this statement, so the settings are written out
    // before the program starts.
    std::ofstream(config) << peer::localServerSettings(peer::freePort(), peer::freePort());
    const fs::path said = dir / "said.txt";
    // Screenshots land in the working folder.
    const std::string command = "cd '" + dir.string() + "' && " + std::string(TESSEL_PROGRAM) + " --headless --home '" +
                                (dir / "home").string() + "' --config '" + config.string() + "' --script '" +
                                scenario.string() + "' > '" + said.string() + "' 2>&1";
    const int code = std::system(command.c_str());
    std::ifstream in(said);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find("steps done, stopped"), std::string::npos) << text;
    // The dump of the tab: the demo account's two resume rows with their tags.
    const auto at = text.find("ok: dump");
    ASSERT_NE(at, std::string::npos) << text;
    // Searching from the dump onward keeps text printed by earlier steps from satisfying the
    // checks.
    const auto dump = text.substr(at);
    for (const char* shown : {"王小丽", "投递简历", "李强", "赠送简历", "完善企业资料，求职者关注度提升87%"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    const char* pngs[] = {"message-tab.png"};
    for (const char* png : pngs) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
    }
    // The copy has to come before the folder is removed below.
    if (const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR"))
        for (const char* png : pngs) fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}

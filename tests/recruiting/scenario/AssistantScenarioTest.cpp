#include "peers/http/FreePort.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

// The real program against its local peers: the demo account's assistant row, its list and the
// team page.
TEST(AssistantScenario, TheMessageTabOpensTheAssistantListOfTheDemoAccount) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path scenario = fs::path(source) / "tests/recruiting/assistant.scenario";
    const fs::path dir = fs::temp_directory_path() / ("tessel-assistant-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    const fs::path config = dir / "tessel.json";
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
    // The claimed free resumes and the system notices' absence: the demo's cards as the peer keeps them.
    const auto dump = text.substr(text.find("ok: dump"));
    EXPECT_NE(dump.find("恭喜您！获得一份价值10元的简历！"), std::string::npos) << dump;
    EXPECT_NE(dump.find("微招聘上线了"), std::string::npos) << dump;
    const char* pngs[] = {"assistant-row.png", "assistant-list.png", "team-page.png"};
    for (const char* png : pngs) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
    }
    if (const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR"))
        for (const char* png : pngs) fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}

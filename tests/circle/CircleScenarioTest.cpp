#include "peers/http/FreePort.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "tests/support/TesselProgram.h"

namespace fs = std::filesystem;

TEST(CircleScenario, CommentPushOpensThePraisesAndCommentsOfTheDemoAccount) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path scenario = fs::path(source) / "tests/circle/circle.scenario";
    const fs::path dir = fs::temp_directory_path() / ("tessel-circle-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    const fs::path config = dir / "tessel.json";
    std::ofstream(config) << peer::localServerSettings(peer::freePort(), peer::freePort());
    const fs::path said = dir / "said.txt";
    // Screenshots land in the working folder.
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM is not set";
    const std::string command = "cd '" + dir.string() + "' && " + tesselProgram() + " --headless --home '" +
                                (dir / "home").string() + "' --config '" + config.string() + "' --script '" +
                                scenario.string() + "' > '" + said.string() + "' 2>&1";
    const int code = std::system(command.c_str());
    std::ifstream in(said);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find("steps done, stopped"), std::string::npos) << text;
    // The entries the local peer keeps for the demo account: a praise and a comment.
    const auto dump = text.substr(text.find("ok: dump"));
    EXPECT_NE(dump.find("请问还招人吗？"), std::string::npos) << dump;
    EXPECT_NE(dump.find("赞了你"), std::string::npos) << dump;
    for (const char* png : {"praise-and-comment.png", "praise-and-comment-empty.png", "circle-detail.png",
                            "circle-detail-deleted.png", "map-page.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
    }
    if (const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR"))
        for (const char* png : {"praise-and-comment.png", "praise-and-comment-empty.png", "circle-detail.png",
                                "circle-detail-deleted.png", "map-page.png"})
            fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}

#include "tests/support/ScenarioRun.h"

#include "apps/tessel/Settings.h"
#include "ui/Image.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

// Every other scenario names its keys; this one runs on the settings file the app writes for
// itself, where the circle's picture servers, left out, take the web API's address, and no key has
// a peer of its own. Its ports are freed (0) so that runs side by side never share one: the keys
// on http then share one peer, those on https another.
TEST(DefaultSettingsScenario, ThePicturesOfTheCircleAChatAndTheCompanyUnderTheAppsOwnSettings) {
    const ScenarioRun run =
        runScenario("tests/default_settings_scenario/pictures.scenario", "defaults", [](const std::filesystem::path& dir) {
            std::string error;
            ASSERT_TRUE(tessel::Settings().save((dir / "tessel.json").string(), error)) << error;
            std::ifstream in(dir / "tessel.json");
            const std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_EQ(own.find("circle_"), std::string::npos) << own;
            ASSERT_EQ(own.find("local_peers_apart"), std::string::npos) << own;
            std::ofstream(dir / "tessel.json") << std::regex_replace(own, std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:0");
            const auto png = ui::Image::filled({600, 300}, 1, ui::Color::rgba(0.1, 0.3, 0.95))->pngData();
            std::ofstream(dir / "camera.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string said = run.said;
    const auto told = said.find("tessel: local peers on ");
    ASSERT_NE(told, std::string::npos) << said;
    const std::string peers = said.substr(told, said.find('\n', told) - told);
    EXPECT_EQ(std::count(peers.begin(), peers.end(), ','), 2) << "one HTTP peer, one HTTPS peer, the messaging peer: " << peers;
    // The camera's 2:1 picture, sent as a post, a chat picture and a company photo, drawn back in
    // "我的动态", the conversation and the company editor opened again.
    for (int dump = 0; dump < 3; ++dump) {
        bool drawn = false;
        for (const auto& line : run.dumpLines(dump)) {
            const size_t at = line.find(") image ");
            int width = 0, height = 0;
            if (at != std::string::npos && std::sscanf(line.c_str() + at + 8, "%dx%d", &width, &height) == 2)
                drawn = drawn || (height > 0 && width == 2 * height);
        }
        EXPECT_TRUE(drawn) << run.nthDump(dump);
    }
    EXPECT_EQ(said.find("公司照片加载失败"), std::string::npos) << said;
}

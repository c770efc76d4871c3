#include "tests/support/ScenarioRun.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t count(const std::string& text, const std::regex& pattern) {
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

}  // namespace

TEST(ChatScenario, TheDemoJobSeekersChatOpensWithTheResumeButtonAndTheJobCard) {
    const ScenarioRun run = runScenario("tests/recruiting/chat.scenario", "chat");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // Both pictures are drawn in their rows (the picture host's 287 x 480 photos), no placeholder left.
    const std::string rows = readFile(run.dir / "chat-pictures.txt");
    EXPECT_EQ(count(rows, std::regex(R"(ImageView \([^)]*\) image 287x480\n)")), 2u) << rows;
    EXPECT_EQ(rows.find("image \"pic_loading\""), std::string::npos) << rows;
    // A tapped picture fills the screen.
    const std::string full = readFile(run.dir / "chat-picture-full.txt");
    EXPECT_NE(full.find("ImageView (0 0; 320 568) image 287x480\n"), std::string::npos) << full;
    // The conversation holds the job seeker's job card.
    EXPECT_NE(run.dump().find("服务员"), std::string::npos) << run.dump();
    expectScreenshots(run, {"chat-row.png", "chat-pictures.png", "chat-picture-full.png", "chat-with-seeker.png"});
}

// The recommended job seeker whom "精选求职者" lists online shows the online dot in his chat's
// title: the chat's state query is answered to the chat, though the list asks right after it.
TEST(ChatScenario, TheRecommendedJobSeekerIsOnlineInHisChat) {
    const ScenarioRun run = runScenario("tests/recruiting/recommended-online.scenario", "recommended-online");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("image \"userOnLine\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("image \"userOffline\""), std::string::npos) << dump;
    expectScreenshots(run, {"recommended-online.png"});
}

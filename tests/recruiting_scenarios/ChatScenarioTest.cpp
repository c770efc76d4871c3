#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "tests/support/ScenarioRun.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace {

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

namespace {
// The chat rows of a dump with their frames (the rows in view).
std::vector<std::string> chatCells(const std::vector<std::string>& dump) {
    std::vector<std::string> cells;
    for (const auto& line : dump)
        if (line.find("IMChatViewCell (") != std::string::npos) cells.push_back(line);
    return cells;
}
}  // namespace

// Return on the empty input field neither shows nor stores a message; Return after a text sends it.
TEST(ChatScenario, ReturnOnTheEmptyFieldSendsNothingAndATypedTextStillGoes) {
    const ScenarioRun run = runScenario("tests/recruiting/chat-return.scenario", "chat-return");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("ok: key return -> the focused input did not take the key"), std::string::npos) << run.said;
    // The rows stand where they stood: no bubble came below them.
    const std::vector<std::string> before = chatCells(run.dumpLines(0));
    EXPECT_FALSE(before.empty()) << run.said;
    EXPECT_EQ(chatCells(run.dumpLines(1)), before) << run.nthDump(1);
    EXPECT_NE(chatCells(run.dumpLines(2)), before) << run.nthDump(2);
    EXPECT_NE(run.nthDump(2).find("\"明天上午十点方便面试吗\""), std::string::npos) << run.nthDump(2);
    SqliteDatabase stored((run.dir / "home" / "Documents" / "19000009").string());
    ASSERT_TRUE(stored.open());
    auto count = [&](const std::string& where) {
        auto rows = stored.executeQuery("SELECT count(*) AS n FROM cloudMsgLog WHERE " + where);
        return rows && rows->next() ? rows->intForColumn("n") : -1;
    };
    // Stored texts are character references: no empty text, and "明天上午十点方便面试吗" once.
    EXPECT_EQ(count("content LIKE '%<text c=\"\"/>%'"), 0);
    EXPECT_EQ(count("content LIKE '%<text c=\"&#x660E;&#x5929;&#x4E0A;&#x5348;&#x5341;&#x70B9;&#x65B9;&#x4FBF;&#x9762;&#x8BD5;&#x5417;\"/>%'"), 1);
    stored.close();
    expectScreenshots(run, {"chat-return.png"});
}

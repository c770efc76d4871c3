#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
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

namespace {
size_t chatCells(const std::vector<std::string>& dump) {
    size_t n = 0;
    for (const auto& line : dump)
        if (line.find("IMChatViewCell (") != std::string::npos) ++n;
    return n;
}
}  // namespace

// Return on the empty input field neither shows nor stores a message; Return after a text sends it.
TEST(ChatScenario, ReturnOnTheEmptyFieldSendsNothingAndATypedTextStillGoes) {
    const ScenarioRun run = runScenario("tests/recruiting/chat-return.scenario", "chat-return");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("ok: key return -> the focused input did not take the key"), std::string::npos) << run.said;
    const size_t before = chatCells(run.dumpLines(0));
    EXPECT_GT(before, 0u) << run.said;
    EXPECT_EQ(chatCells(run.dumpLines(1)), before) << run.nthDump(1);
    EXPECT_GT(chatCells(run.dumpLines(2)), before) << run.nthDump(2);
    SqliteDatabase stored((run.dir / "home" / "Documents" / "19000009").string());
    ASSERT_TRUE(stored.open());
    auto count = [&](const std::string& where) {
        auto rows = stored.executeQuery("SELECT count(*) AS n FROM cloudMsgLog WHERE " + where);
        return rows && rows->next() ? rows->intForColumn("n") : -1;
    };
    EXPECT_EQ(count("content LIKE '%<text c=\"\"/>%' OR content LIKE '%&#10;%'"), 0);
    EXPECT_EQ(count("content LIKE '%明天上午十点方便面试吗%'"), 1);
    stored.close();
    expectScreenshots(run, {"chat-return.png"});
}

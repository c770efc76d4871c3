#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"

#include "tests/support/ScenarioRun.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo account's stored quick replies, the hidden first one (the editor saves "msg_reply1") included.
std::vector<std::string> storedReplies(const fs::path& home) {
    std::vector<std::string> texts;
    SqliteDatabase db((home / "Documents" / "10000001").string());
    if (!db.open()) return texts;
    if (auto rows = db.executeQuery("SELECT contentText FROM jobreply ORDER BY idKey"))
        while (rows->next()) texts.push_back(rows->stringForColumn("contentText").value_or(""));
    db.close();
    return texts;
}

}  // namespace

// "关于我们" goes back by the edge swipe; in the quick-reply editor a reply is deleted through its
// delete control and delete button and one is added through the insert control, and the saved
// list is what the editor shows and what the account stores.
TEST(SettingsGesturesScenario, TheEdgeSwipeGoesBackAndTheQuickRepliesAreEditedByTheirControls) {
    const ScenarioRun run = runScenario("tests/mine/settings_gestures.scenario", "settings-gestures");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    // Out of editing, the list shows the kept replies, the new one and the add row.
    const std::string dump = run.dump();
    ASSERT_FALSE(dump.empty()) << run.said;
    for (const char* shown : {"您好，方便电话沟通一下吗？", "欢迎来公司面试，地址已发您。", "周末也可以来面试。", "添加新回复"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    EXPECT_EQ(dump.find("请把您的简历发给我看看。"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("TableViewCellEditControl"), std::string::npos) << "no editing control out of editing";
    EXPECT_EQ(storedReplies(run.dir / "home"),
              (std::vector<std::string>{"您好，请问有什么可以帮您？", "您好，方便电话沟通一下吗？",
                                        "欢迎来公司面试，地址已发您。", "周末也可以来面试。"}));
    expectScreenshots(run, {"quick-replies-editing.png", "quick-replies-delete-button.png", "quick-replies-added.png"});
}

// A tap on the quick replies' "添加新回复" (out of edit mode) makes the add row an empty reply
// with the input focus: what is typed shows there, and the full list has no add row left.
TEST(SettingsGesturesScenario, ATapOnTheAddRowStartsANewReply) {
    const ScenarioRun run = runScenario("tests/mine/quick-reply-add.scenario", "quick-reply-add");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("\"下午三点以后都在。\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\"添加新回复\""), std::string::npos) << dump;
    expectScreenshots(run, {"quick-reply-added.png"});
}

#include "apps/tessel/Runner.h"

#include "peers/http/LocalServerSettings.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo account's stored quick replies, the hidden first one included.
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
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const TestFolder folder("tessel-settings-gestures-" + std::to_string(::getpid()));
    const fs::path dir = folder.path();
    fs::create_directories(dir / "home");
    const fs::path config = dir / "tessel.json";
    std::ofstream(config) << peer::localServerSettings();
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const std::string home = (dir / "home").string(), configText = config.string(),
                      script = (fs::path(source) / "tests/mine/settings_gestures.scenario").string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", configText.c_str(),
                          "--script", script.c_str()};
    std::ostringstream out, err;
    const int code = tessel::Runner::run(8, argv, out, err);
    fs::current_path(before);
    const std::string said = out.str();
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;

    // Out of editing, the list shows the kept replies, the new one and the add row.
    const auto at = said.find("ok: dump");
    ASSERT_NE(at, std::string::npos) << said;
    const std::string dump = said.substr(at);
    for (const char* shown : {"您好，方便电话沟通一下吗？", "欢迎来公司面试，地址已发您。", "周末也可以来面试。", "添加新回复"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    EXPECT_EQ(dump.find("请把您的简历发给我看看。"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("TableViewCellEditControl"), std::string::npos) << "no editing control out of editing";
    EXPECT_EQ(storedReplies(dir / "home"),
              (std::vector<std::string>{"您好，我们正在招聘，欢迎咨询。", "您好，方便电话沟通一下吗？",
                                        "欢迎来公司面试，地址已发您。", "周末也可以来面试。"}));

    const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR");
    for (const char* png : {"quick-replies-editing.png", "quick-replies-delete-button.png", "quick-replies-added.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
        if (keep && !ec) fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing, ec);
    }
}

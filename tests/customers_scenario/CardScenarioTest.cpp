#include "tests/support/ScenarioRun.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AppFolders.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"

namespace {

struct DumpedRow {
    int index = 0;
    double height = 0;
};
struct DumpedText {
    std::string line;
    double y = 0, height = 0;  // in the row
};

// The labels with a text in each row of TYPE, their frames moved into the row (a row's content
// view and what it holds).
std::vector<std::pair<DumpedRow, DumpedText>> textsInRows(const std::vector<std::string>& lines,
                                                          const std::string& type) {
    std::vector<std::pair<DumpedRow, DumpedText>> out;
    int rowDepth = -1, rows = 0;
    DumpedRow row;
    std::vector<double> origins;  // y of the open views below the row, by depth
    for (const auto& line : lines) {
        const size_t start = line.find_first_not_of(' ');
        const size_t paren = line.find(" (");
        double x = 0, y = 0, w = 0, h = 0;
        if (start == std::string::npos || paren == std::string::npos ||
            std::sscanf(line.c_str() + paren, " (%lf %lf; %lf %lf)", &x, &y, &w, &h) != 4)
            continue;
        const int depth = int(start / 2);
        if (line.substr(start, paren - start) == type) {
            rowDepth = depth;
            row = {rows++, h};
            origins.assign(1, 0.0);
            continue;
        }
        if (rowDepth < 0 || depth <= rowDepth) {
            rowDepth = -1;
            continue;
        }
        origins.resize(size_t(depth - rowDepth));
        const double top = origins.back() + y;
        origins.push_back(top);
        if (line.substr(start, paren - start) == "Label" && line.find(" \"", paren) != std::string::npos &&
            line.find(" hidden", paren) == std::string::npos)
            out.push_back({row, {line, top, h}});
    }
    return out;
}

}  // namespace

TEST(CardScenario, CardFromARecommendedSeekersChatIsStoredWithItsFollowUp) {
    // One picture in the phone's saved photos, for the chat's album picker.
    const ScenarioRun run = runScenario("tests/customers_scenario/card.scenario", "card", [](const std::filesystem::path& dir) {
        const auto saved = dir / "home" / "Photos" / "Saved Photos";
        std::filesystem::create_directories(saved);
        std::filesystem::copy_file(std::filesystem::path(std::getenv("TESSEL_SOURCE_DIR")) / "resources/images/Icon@2x.png",
                                   saved / "IMG_0001.png");
    });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"album-list.png", "map-from-post.png", "recommendation-chat.png", "customer-card.png", "follow-up.png", "customer-card-follow.png",
                            "composer.png"});

    // "精选求职者": every text of a row lies within its row.
    int rows = 0, texts = 0;
    for (const auto& [row, text] : textsInRows(run.dumpLines(0), "IMRemindMsgTableViewCell")) {
        ++texts;
        rows = std::max(rows, row.index + 1);
        EXPECT_GE(text.y, 0) << text.line;
        EXPECT_LE(text.y + text.height, row.height) << text.line << " in a row " << row.height << " high";
    }
    EXPECT_GE(rows, 1) << run.nthDump(0);
    EXPECT_GE(texts, 3) << run.nthDump(0);

    // The recommendation's card in the chat: its text alone, as a card of kind 21 shows, dated
    // when it was sent, at the home's first start in the run ("今天 HH:mm", "昨天" past midnight).
    const std::string chat = run.nthDump(1);
    EXPECT_NE(chat.find("\"服务员\"\n"), std::string::npos) << chat;
    EXPECT_EQ(chat.find("谢谢您关注我的职位"), std::string::npos) << chat;
    EXPECT_TRUE(showsQuotedMinuteBetween(chat, run.started, run.ended, "今天 %H:%M") ||
                showsQuotedMinuteBetween(chat, run.started, run.ended, "昨天 %H:%M"))
        << chat;

    // The chat's album picker: the saved photos' one picture as a cell, then seen whole and ticked
    // in the preview, with the count on its done button.
    const std::string browser = run.nthDump(3), preview = run.nthDump(4);
    EXPECT_TRUE(std::regex_search(browser, std::regex(R"(IMPhotoAlbumBrowserViewCell \(5 5; [0-9.]+ [0-9.]+\)\n.*\n *ImageView \(0 0; [0-9.]+ [0-9.]+\) image 75x75\n)")))
        << browser;
    EXPECT_NE(browser.find("IMPhotoAlbumBrowserTitleView (0 0; 320 63)\n        Label ("), std::string::npos) << browser;
    EXPECT_NE(browser.find(") \"相机胶卷\"\n"), std::string::npos) << browser;
    EXPECT_NE(preview.find("ImageView (0 131; 320 320) image 150x150\n"), std::string::npos) << preview;
    EXPECT_NE(preview.find("\"1 / 1\"\n"), std::string::npos) << preview;
    EXPECT_NE(preview.find("image \"IMPhotoAlbumBrowser_Checked_selected\"\n"), std::string::npos) << preview;
    EXPECT_NE(preview.find("\"（1）\"\n"), std::string::npos) << preview;

    // The shop account's own database in the program's home.
    fd::AppFolders::shared().setHome((run.dir / "home").string());
    IMMemMgr::sharedInstance().uid.set(19000001);
    auto db = IMPrivateDatabaseManageObject::create();
    ASSERT_TRUE(db && db->customerProxy && db->followProxy);
    auto cards = db->customerProxy->selectAllCustomerData();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->tel, "13800138000");
    EXPECT_EQ(cards[0]->name, "张伟");
    EXPECT_EQ(cards[0]->source, "通过Ostrel建立名片");
    EXPECT_EQ(cards[0]->demand, "求购");
    auto follows = db->followProxy->selectFollowDataBy(std::string("13800138000")).value_or(FollowRows{});
    ASSERT_EQ(follows.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& f : follows) contents.push_back(f->content.value_or(""));
    EXPECT_NE(std::find(contents.begin(), contents.end(), "约面试"), contents.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), "通过Ostrel建立名片"), contents.end());
    EXPECT_EQ(db->followProxy->selectFollowDataBy(std::string("10000")).value_or(FollowRows{}).size(), 0u);
    db.reset();
    IMMemMgr::sharedInstance().resetForTesting();

    // Started again in the same home: the recommendation came once, so it is listed once.
    const ScenarioRun again = runScenarioAgain(run, "tests/customers_scenario/card-again.scenario");
    ASSERT_EQ(again.code, 0) << again.said;
    EXPECT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;
    const std::string dump = again.dump();
    size_t listed = 0;
    for (size_t at = dump.find("\"您好，我正在找服务员\""); at != std::string::npos;
         at = dump.find("\"您好，我正在找服务员\"", at + 1))
        ++listed;
    EXPECT_EQ(listed, 1u) << dump;
}

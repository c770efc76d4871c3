#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"
#include "peers/http/accounts/AccountService.h"

#include "tests/support/ScenarioRun.h"

#include "foundation/Value.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "ui/Image.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

TEST(CircleScenario, CommentPushOpensThePraisesAndCommentsOfTheDemoAccount) {
    // The camera's picture for the post that the scenario publishes.
    const ScenarioRun run = runScenario("tests/circle/circle.scenario", "circle", [](const std::filesystem::path& dir) {
        const auto png = ui::Image::filled({640, 480}, 1, ui::Color::rgba(0.9, 0.5, 0.2))->pngData();
        std::ofstream(dir / "shop.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        // The demo account's praises and comments kept by an earlier version, ten of them.
        std::filesystem::create_directories(dir / "home" / "Documents");
        SqliteDatabase db((dir / "home" / "Documents" / "10000001").string());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE JobCircleMyPraAndCom (name TEXT, sortid NUMBER PRIMARY KEY, type TEXT, "
                                     "comment TEXT, image TEXT, stateid NUMBER, reserve1 TEXT, reserve2 TEXT, "
                                     "reserve3 TEXT)"));
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(db.executeUpdate(
                "INSERT INTO JobCircleMyPraAndCom (name, sortid, type, comment, image, stateid) VALUES (?, ?, ?, ?, '', 1)",
                fd::Value::array({"圈友" + std::to_string(200 + i), 1600000000000LL + i * 3600000LL, i % 2 ? "0" : "1",
                                  i == 0 ? std::string("最早的一条评论") : "第" + std::to_string(i + 1) + "条评论"})));
        db.close();
    });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The entries the local peer keeps for the demo account: a praise and a comment.
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("请问还招人吗？"), std::string::npos) << dump;
    EXPECT_NE(dump.find("赞了你"), std::string::npos) << dump;
    // The picture browser's save button shows its picture.
    const std::string browser = run.nthDump(1);
    EXPECT_NE(browser.find("image \"VzPhotoBrowser.bundle/save_icon.png\"\n"), std::string::npos) << browser;
    // The pulled feed settled back where it was, its header out of sight.
    const std::string row = "ok: locate text \"第26条动态：本店招聘服务员两名，包吃住，欢迎联系。\" -> ";
    const size_t before = run.said.find(row);
    ASSERT_NE(before, std::string::npos) << run.said;
    const size_t after = run.said.find(row, before + 1);
    ASSERT_NE(after, std::string::npos) << run.said;
    auto place = [&](size_t at) { return run.said.substr(at + row.size(), run.said.find('\n', at) - at - row.size()); };
    EXPECT_EQ(place(before), place(after));
    EXPECT_NE(run.said.find("ok: wait-gone text \"下拉刷新...\"", before), std::string::npos) << run.said;
    // The history's oldest entry, the list's last row, shows whole above the screen's bottom.
    const size_t at = run.said.find("locate text \"最早的一条评论\" -> ");
    ASSERT_NE(at, std::string::npos) << run.said;
    double x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(run.said.c_str() + run.said.find("(frame ", at), "(frame %lf %lf %lf %lf)", &x, &y, &width, &height), 4);
    EXPECT_GE(height, 15) << "cut";
    EXPECT_LE(y + height, 568);
    expectScreenshots(run, {"circle-picture-browser.png", "praise-and-comment.png", "praise-and-comment-empty.png", "circle-detail.png",
                            "circle-detail-deleted.png", "map-page.png", "publish-topics.png",
                            "publish-compose.png", "publish-feed.png", "circle-my-posts.png"});
}

// The shop account posts a camera picture: its post in "我的动态" draws the picture posted (the
// camera's 2:1 picture, as the publish screen sent it), not a square the peer draws in a colour.
TEST(CircleScenario, ANewPostShowsThePicturePosted) {
    const ScenarioRun run = runScenario("tests/circle/posted.scenario", "posted", [](const std::filesystem::path& dir) {
        const auto png = ui::Image::filled({600, 300}, 1, ui::Color::rgba(0.1, 0.3, 0.95))->pngData();
        std::ofstream(dir / "posted.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The pictures of their own on screen (the avatar is a drawn square): one is the one posted.
    std::vector<std::string> pictures;
    for (const auto& line : run.dumpLines(0)) {
        const size_t at = line.find(") image ");
        if (at != std::string::npos && line[at + 8] != '"') pictures.push_back(line.substr(at + 8));
    }
    const std::string dump = run.nthDump(0);
    bool posted = false;
    for (const auto& size : pictures) {
        int width = 0, height = 0;
        if (std::sscanf(size.c_str(), "%dx%d", &width, &height) == 2 && width == 2 * height) posted = true;
    }
    EXPECT_TRUE(posted) << dump;
    expectScreenshots(run, {"posted-my-posts.png"});
}

namespace {

// The texts of a dump's lines, as the dump quotes them.
std::vector<std::string> dumpedTexts(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        const size_t quote = line.find(" \"");
        if (quote == std::string::npos) continue;
        texts.push_back(line.substr(quote + 2, line.find('"', quote + 2) - quote - 2));
    }
    return texts;
}

bool dumpHas(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// Leaving the compose view offers "退出", not the logout wording; the post published names the
// shop account's company, the membership's "街角小店".
TEST(CircleScenario, LeavingTheComposeViewOffersExitAndTheNewPostNamesTheAccountsCompany) {
    const ScenarioRun run = runScenario("tests/circle/compose.scenario", "circle-compose");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    const auto alert = dumpedTexts(run.dumpLines(0));
    for (const char* shown : {"退出本次发布", "取消", "退出"}) EXPECT_TRUE(dumpHas(alert, shown)) << shown << "\n" << run.nthDump(0);
    EXPECT_FALSE(dumpHas(alert, "退出登录")) << run.nthDump(0);

    // The new post's row: its text, and the company it names.
    const auto feed = run.dumpLines(1);
    size_t row = feed.size();
    for (size_t i = 0; i < feed.size() && row == feed.size(); ++i)
        if (feed[i].find("\"周末招聘兼职服务员两名\"") != std::string::npos) row = i;
    ASSERT_LT(row, feed.size()) << run.nthDump(1);
    size_t cell = row;
    while (cell > 0 && feed[cell].find("JobCircleListCell") == std::string::npos) --cell;
    std::vector<std::string> lines(feed.begin() + long(cell), feed.begin() + long(row) + 1);
    for (size_t i = row + 1; i < feed.size() && feed[i].find("JobCircleListCell") == std::string::npos; ++i)
        lines.push_back(feed[i]);
    const auto texts = dumpedTexts(lines);
    EXPECT_TRUE(dumpHas(texts, "街角小店")) << run.nthDump(1);
    EXPECT_FALSE(dumpHas(texts, "我的公司")) << run.nthDump(1);
}

namespace {

// The texts of the row (from the nearest line naming `cellClass` above it to the next) that holds `text`.
std::vector<std::string> rowTexts(const std::vector<std::string>& lines, const std::string& text,
                                  const std::string& cellClass) {
    size_t row = lines.size();
    for (size_t i = 0; i < lines.size() && row == lines.size(); ++i)
        if (lines[i].find("\"" + text + "\"") != std::string::npos) row = i;
    if (row == lines.size()) return {};
    size_t cell = row;
    while (cell > 0 && lines[cell].find(cellClass) == std::string::npos) --cell;
    size_t end = row + 1;
    while (end < lines.size() && lines[end].find(cellClass) == std::string::npos) ++end;
    return dumpedTexts(std::vector<std::string>(lines.begin() + long(cell), lines.begin() + long(end)));
}

// The lines of the n-th dump (from 0) of what a run printed.
std::vector<std::string> nthDumpLines(const std::string& said, int n) {
    ScenarioRun run;
    run.said = said;
    return run.dumpLines(n);
}

}  // namespace

// The shop account's own new post and its comment on it carry the account's name, as the peers'
// accounts give it, not a made-up "圈友" name.
TEST(CircleScenario, OnesOwnPostAndCommentCarryTheAccountsName) {
    namespace fs = std::filesystem;
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path dir = scenarioFolder("circle-own-name");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const std::string home = (dir / "home").string(), config = (dir / "tessel.json").string(),
                      script = (fs::path(source) / "tests/circle/own-name.scenario").string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", config.c_str(), "--script",
                          script.c_str()};
    std::ostringstream out, err;
    std::string name;
    const int code = tessel::Runner::run(8, argv, out, err, [&](const tessel::LocalPeers& peers) {
        name = peers.accounts()->displayName(tessel::LocalPeers::kShopUid);
    });
    fs::current_path(before);
    const std::string said = out.str();
    expectEveryRequestServed(err.str(), "tests/circle/own-name.scenario");
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;
    ASSERT_FALSE(name.empty());

    const auto feed = nthDumpLines(said, 0);
    const auto post = rowTexts(feed, "小店招聘服务员两名", "JobCircleListCell");
    ASSERT_FALSE(post.empty()) << said;
    EXPECT_TRUE(dumpHas(post, name)) << name << "\n" << said.substr(said.find("ok: dump"));

    std::string detail;
    for (const auto& line : nthDumpLines(said, 1)) detail += line + "\n";
    EXPECT_NE(detail.find(name), std::string::npos) << name << "\n" << detail;
    EXPECT_EQ(detail.find("圈友1"), std::string::npos) << detail;
}

// On a home with no pictures the album list, titled "照片", says the album holds none.
TEST(CircleScenario, AnEmptyAlbumSaysSo) {
    const ScenarioRun run = runScenario("tests/circle/album.scenario", "circle-album");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const auto texts = dumpedTexts(run.dumpLines(0));
    for (const char* shown : {"照片", "取 消", "您的相册没有照片"}) EXPECT_TRUE(dumpHas(texts, shown)) << shown << "\n" << run.nthDump(0);
    expectScreenshots(run, {"album-empty.png"});
}

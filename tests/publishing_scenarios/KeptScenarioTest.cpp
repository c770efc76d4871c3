#include "StoredTemplates.h"

#include "peers/http/messages/SeekerChatService.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/HomeFirstStart.h"
#include "tests/support/ScenarioRun.h"
#include "ui/Color.h"
#include "ui/Image.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace {
// How often TEXT appears in TEXTS.
size_t timesIn(const std::string& texts, const std::string& text) {
    size_t n = 0;
    for (size_t at = texts.find(text); at != std::string::npos; at = texts.find(text, at + text.size())) ++n;
    return n;
}

// Whether a dump draws a picture of its own whose width is half its height.
bool drawsTallPicture(const std::string& dump) {
    for (size_t at = dump.find(" image "); at != std::string::npos; at = dump.find(" image ", at + 1)) {
        int width = 0, height = 0;
        if (std::sscanf(dump.c_str() + at, " image %dx%d", &width, &height) == 2 && width > 0 && width * 2 == height)
            return true;
    }
    return false;
}
}  // namespace

// A second start on one home shows what the first gave the local peers: the vacancy published
// (dated today in the manager tab, listed as often as right after it was published), the
// company's new nature and its photo, the circle post, and the picture sent to 李娜, which the
// picture host serves again when the chat's cache no longer holds it.
TEST(KeptScenario, TheNextStartShowsTheVacancyTheCompanyAndTheCirclePostGivenBefore) {
    const ScenarioRun first = runScenario("tests/publishing_scenarios/kept-first.scenario", "kept",
                                          [](const std::filesystem::path& dir) {
                                              storeDemoTemplates(dir / "home");
                                              // The sample positions dated days before, so only the vacancy published shows the run's day.
                                              homeFirstStartedDaysAgo(dir, 3);
                                              const auto png = ui::Image::filled({300, 200}, 1, ui::Color::rgba(0.2, 0.4, 0.9))->pngData();
                                              std::ofstream(dir / "office.png", std::ios::binary)
                                                  .write(reinterpret_cast<const char*>(png.data()), png.size());
                                              const auto tall = ui::Image::filled({150, 300}, 1, ui::Color::rgba(0.9, 0.5, 0.1))->pngData();
                                              std::ofstream(dir / "chat.png", std::ios::binary)
                                                  .write(reinterpret_cast<const char*>(tall.data()), tall.size());
                                          });
    ASSERT_EQ(first.code, 0) << first.said;
    ASSERT_NE(first.said.find("steps done, stopped"), std::string::npos) << first.said;
    // Beside the home's Documents.
    EXPECT_TRUE(std::filesystem::exists(first.dir / "home" / "local-peers.sqlite"));
    const std::string published = first.nthDump(0);
    // The picture sent to 李娜 is kept by the peers; the chat's cached pictures go, as a system
    // clearing caches would take them.
    {
        const std::string seeker = std::to_string(peer::SeekerChatService::demoSeeker().uid) + "/";
        const auto kept = peer::PeerStore::open((first.dir / "home" / "local-peers.sqlite").string());
        ASSERT_TRUE(kept.store) << kept.message;
        // demo's own upload (it carried the ticket) is kept in demo's share: "<account>:<seeker>/<md5>".
        size_t sent = 0;
        for (const auto& [key, size] : kept.store->sizes("account chat picture"))
            if (key.rfind("10000001:" + seeker, 0) == 0) ++sent;
        EXPECT_EQ(sent, 1u);
        std::error_code error;
        const auto cached = first.dir / "home" / "Library" / "Caches" / "10000001";
        size_t removed = 0;
        for (const auto& entry : std::filesystem::directory_iterator(cached, error))
            if (entry.path().extension() == ".jpg") removed += std::filesystem::remove(entry.path(), error) ? 1 : 0;
        EXPECT_GE(removed, 1u) << cached;
    }

    const ScenarioRun again = runScenarioAgain(first, "tests/publishing_scenarios/kept-again.scenario");
    ASSERT_EQ(again.code, 0) << again.said;
    ASSERT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;
    const std::string positions = again.nthDump(0), company = again.nthDump(1), circle = again.nthDump(2),
                      chat = again.nthDump(3);
    EXPECT_EQ(timesIn(positions, "销售代表"), timesIn(published, "销售代表")) << positions;
    // Published in the first run, shown in the second: a day of the two runs (the sample rows show
    // the home's first start, days before).
    EXPECT_TRUE(showsQuotedDateBetween(positions, first.started, again.ended, "%m-%d")) << positions;
    EXPECT_NE(company.find("个体经营"), std::string::npos) << company;
    // The photo's grid item draws the 3:2 camera picture.
    const size_t item = company.find("DragGridItemView");
    const size_t drawn = company.find(" image ", item == std::string::npos ? company.size() : item);
    int width = 0, height = 0;
    EXPECT_TRUE(drawn != std::string::npos && std::sscanf(company.c_str() + drawn, " image %dx%d", &width, &height) == 2 &&
                width * 2 == height * 3)
        << company;
    EXPECT_NE(circle.find("本店周末招聘兼职收银员"), std::string::npos) << circle;
    EXPECT_TRUE(drawsTallPicture(chat)) << chat;
}

// store's shop, saved on its first run (batch publishing's shop form), is its company at the next
// start on the home: "设置" names it, without "您尚未填写公司资料", and the company row opens the
// company editor, not an empty shop form, with the shop type chosen (餐饮) as the company's type.
TEST(KeptScenario, StoresShopIsItsCompanyAfterARestart) {
    const ScenarioRun first = runScenario("tests/publishing_scenarios/batch-catering.scenario", "kept-store");
    ASSERT_EQ(first.code, 0) << first.said;
    ASSERT_NE(first.said.find("steps done, stopped"), std::string::npos) << first.said;
    const ScenarioRun again = runScenarioAgain(first, "tests/publishing_scenarios/store-again.scenario");
    ASSERT_EQ(again.code, 0) << again.said;
    ASSERT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;
    const std::string mine = again.nthDump(0);
    EXPECT_NE(mine.find("\"老北京面馆\""), std::string::npos) << mine;
    EXPECT_EQ(mine.find("您尚未填写公司资料"), std::string::npos) << mine;
    const std::string editor = again.nthDump(1);
    // The editor's type row, not the shop form's title.
    EXPECT_NE(editor.find("\"我是一家\""), std::string::npos) << editor;
    EXPECT_EQ(editor.find("\"店铺信息\""), std::string::npos) << editor;
    // The type row shows the shop type chosen then, and asks for none.
    EXPECT_NE(editor.find("\"餐饮\""), std::string::npos) << editor;
    EXPECT_EQ(editor.find("请选择我是一家"), std::string::npos) << editor;
    // The launch picture's view went at the end of its fade, before the editor was looked at.
    EXPECT_EQ(editor.find("image \"launchBG"), std::string::npos) << editor;
    std::filesystem::remove_all(first.dir);
}

// An account registered in the app starts with nothing of its own: no conversation, resume
// message or phone look on the message tab, no position on the manager tab; so it stays after a
// restart on the same home.
TEST(KeptScenario, ANewAccountsListsStayEmptyOverARestart) {
    const ScenarioRun first = runScenario("tests/publishing_scenarios/new-account-first.scenario", "kept-new");
    ASSERT_EQ(first.code, 0) << first.said;
    ASSERT_NE(first.said.find("steps done, stopped"), std::string::npos) << first.said;
    const ScenarioRun again = runScenarioAgain(first, "tests/publishing_scenarios/new-account-again.scenario");
    ASSERT_EQ(again.code, 0) << again.said;
    ASSERT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;
    for (const ScenarioRun* run : {&first, &again}) {
        SCOPED_TRACE(run == &first ? "first start" : "after the restart");
        const std::string messages = run->nthDump(0);
        EXPECT_NE(messages.find("\"招聘小助手\""), std::string::npos) << messages;
        for (const char* sample : {"\"李娜\"", "\"李晓梅\"", "\"王强\"", "\"赵磊\""})
            EXPECT_EQ(messages.find(sample), std::string::npos) << sample << "\n" << messages;
        const std::string positions = run->nthDump(1);
        EXPECT_NE(positions.find("\"暂无职位\""), std::string::npos) << positions;
        for (const char* sample : {"修改：服务员", "修改：收银员", "修改：厨师"})
            EXPECT_EQ(positions.find(sample), std::string::npos) << sample << "\n" << positions;
    }
    std::filesystem::remove_all(first.dir);
}

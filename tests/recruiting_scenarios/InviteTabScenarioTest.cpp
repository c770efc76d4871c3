#include "tests/support/ScenarioRun.h"

#include <algorithm>
#include <string>
#include <vector>

// The guest's invite tab, the login, the empty grabbed list's way to the manager tab, a grab of
// every nearby talent shown, and a free invitation from resume search after a "zp_jl" push.
TEST(InviteTabScenario, FromTheGuestsTabToAGrabAndAFreeInvitation) {
    const ScenarioRun run = runScenario("tests/invitations/invite_tab.scenario", "invite-tab");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dumps = run.dump();
    // "去优化" selected the manager tab: the first dump shows its segments.
    const std::string manager = dumps.substr(0, dumps.find("ok: dump", 1));
    EXPECT_NE(manager.find("\"职  位\""), std::string::npos) << manager;
    // The grabbed list holds the talents just grabbed.
    EXPECT_NE(dumps.find("应聘：收银员"), std::string::npos) << dumps;
    // The sent screen counts one free invitation fewer.
    EXPECT_NE(dumps.find("今日还可免费邀请"), std::string::npos) << dumps;
    expectScreenshots(run, {"invite-tab-guest.png", "invite-tab-grabbed-empty.png", "invite-tab-nearby.png",
                            "invite-tab-grabbed.png", "invite-tab-resume-push.png",
                            "invite-tab-free-list.png", "invite-tab-free-sent.png"});
}

// A talent grabbed from the nearby list opens from the grabbed list with her resume page, which
// shows what her row says.
TEST(InviteTabScenario, AGrabbedTalentsResumeShowsItsPage) {
    const ScenarioRun run = runScenario("tests/invitations/grabbed_resume.scenario", "grabbed-resume");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string page = run.nthDump(0);
    for (const char* shown : {"简历详情", "张丽", "大专，工作经验1年以下", "求职意向：收银员"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
}

namespace {

// The texts a dump's lines quote.
std::vector<std::string> quotedTexts(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        const size_t quote = line.find(" \"");
        if (quote == std::string::npos) continue;
        texts.push_back(line.substr(quote + 2, line.find('"', quote + 2) - quote - 2));
    }
    return texts;
}

}  // namespace

// Each talent row says where its talent is: the distance with its unit for a talent found
// nearby, the area for one found by area; never a bare count of metres. The guest's rows, then
// demo's nearby talents.
TEST(InviteTabScenario, EachTalentRowSaysWhereItsTalentIs) {
    const ScenarioRun run = runScenario("tests/invitations/invite-rows.scenario", "invite-rows");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    struct Rows {
        int dump;
        std::vector<std::string> names, places;
    };
    const Rows lists[] = {
        {0, {"孙悦", "周涛", "吴敏", "郑凯"}, {"600米", "950米", "朝阳区"}},
        {1, {"王芳", "李强", "张丽"}, {"850米", "朝阳区", "国贸"}},
    };
    for (const auto& list : lists) {
        const auto texts = quotedTexts(run.dumpLines(list.dump));
        auto has = [&texts](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
        for (const auto& shown : list.names) EXPECT_TRUE(has(shown)) << shown << "\n" << run.nthDump(list.dump);
        for (const auto& shown : list.places) EXPECT_TRUE(has(shown)) << shown << "\n" << run.nthDump(list.dump);
        for (const auto& text : texts)
            EXPECT_FALSE(text.size() >= 3 && text.find_first_not_of("0123456789") == std::string::npos)
                << "a bare number: " << text << "\n" << run.nthDump(list.dump);
    }
    expectScreenshots(run, {"invite-rows-nearby.png"});
}

// The invite tab's pages one after another ("看图聊", "搜简历" with a search and back, "批量抢"):
// each step looks at the page in front, not at those it covers.
TEST(InviteTabScenario, ThePageInFrontIsTheOneLookedAt) {
    const ScenarioRun run = runScenario("tests/invitations/invite-pages.scenario", "invite-pages");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.nthDump(1).find("\"一键抢人\""), std::string::npos) << run.nthDump(1);
}

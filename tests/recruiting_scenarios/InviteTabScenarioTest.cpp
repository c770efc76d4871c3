#include "tests/support/ScenarioRun.h"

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

#include "tests/support/ScenarioRun.h"

#include <fstream>
#include <iterator>
#include <regex>

// Registration hands the new account to the login screen and closes; the desk shows after it, with
// the unread dot over the invite tab. The code's countdown shows both its lines.
TEST(PresentingScenario, ARegisteredAccountLandsOnTheDesk) {
    const ScenarioRun run = runScenario("tests/presenting_scenarios/register.scenario", "register");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_EQ(run.dump().find("IMRegisterViewController"), std::string::npos) << run.dump();
    // The invite tab's unread dot sits over "人才", the second of four tabs on the 320-point bar,
    // although it was made before the bar had its width.
    EXPECT_NE(run.dump().find("TabBarDot (130 3; 8 8)\n"), std::string::npos) << run.dump();
    EXPECT_EQ(run.dump().find("TabBarDot (10 3;"), std::string::npos) << run.dump();
    expectScreenshots(run, {"register-desk.png"});
    std::filesystem::remove_all(run.dir);
}

// A "zp_post" push over an open publish form, active and from the background, closes it and
// opens a new form.
TEST(PresentingScenario, APostPushOverAPublishFormOpensANewForm) {
    const ScenarioRun run = runScenario("tests/presenting_scenarios/post-over-form.scenario", "post-over-form");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // Neither earlier form is left anywhere in the window.
    EXPECT_EQ(run.dump().find("第一张表"), std::string::npos) << run.dump();
    EXPECT_EQ(run.dump().find("第二张表"), std::string::npos) << run.dump();
    expectScreenshots(run, {"post-active.png", "post-background.png"});
    std::filesystem::remove_all(run.dir);
}

// The phone whose registration asks for a picture code: the panel shows the passport's picture,
// whose code gets the SMS code sent, and the registration ends on the desk.
TEST(PresentingScenario, APhoneAskedForAPictureCodeSeesThePictureAndRegisters) {
    const ScenarioRun run = runScenario("tests/presenting_scenarios/register-picture-code.scenario", "picture-code");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    std::ifstream in(run.dir / "picture-code.txt");
    const std::string panel((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The panel's picture view draws the passport's 90 x 30 picture, beside the code field.
    const auto at = panel.find("IMImageCheckView (0 0; 320 568)");
    ASSERT_NE(at, std::string::npos) << panel;
    EXPECT_TRUE(std::regex_search(panel.substr(at), std::regex(R"(IMTextField \(5 0; 145 36\) "请输入图片验证码"\n.*\n *ImageView \(155 3; 90 30\) image 90x30\n)")))
        << panel;
    expectScreenshots(run, {"picture-code.png"});
    std::filesystem::remove_all(run.dir);
}

// A lost password found by mail and then by phone (code, new password): each recovery screen
// closes when it is done and leaves its account in the login screen's account field, and the new
// password logs in with the phone left there.
TEST(PresentingScenario, ALostPasswordIsFoundByPhoneAndByMail) {
    const ScenarioRun run = runScenario("tests/presenting_scenarios/recovery.scenario", "recovery");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.nthDump(0);
    // Only the login screen is left, with the mail address as its account and the password cleared.
    EXPECT_EQ(dump.find("手机找回密码"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("邮箱找回密码"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    IMMainLoginView (0 0; 320 568)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("IMTextField (75 0; 195 44) \"demo@example.com\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("IMTextField (75 44; 230 44) \"密码\"\n"), std::string::npos) << dump;
    std::filesystem::remove_all(run.dir);
}

#include "tests/support/ScenarioRun.h"

#include <sstream>

// The message tab's walk: a resume row's detail, the download and the phone bar with its chat;
// the phone viewers and the chat of a type-5 look; a greeting on the invite tab's picture chat.
TEST(DetailScenario, TheMessageTabsWalkFromAResumeToTheViewersAndAGreeting) {
    const ScenarioRun run = runScenario("tests/resumes/detail.scenario", "resume-detail");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    const std::string phoneBar = run.nthDump(0);
    for (const char* shown : {"JobPhoneNumberControlView", "13900008101", "打电话", "发短信", "在线交谈", "删除"})
        EXPECT_NE(phoneBar.find(shown), std::string::npos) << shown << "\n" << phoneBar;
    EXPECT_EQ(phoneBar.find("JobOtherControlView"), std::string::npos) << phoneBar;

    // The phone bar's chat and the type-5 look's chat both open the conversation.
    EXPECT_NE(run.said.find("ok: wait-for screen JobPhoneCallViewController"), std::string::npos) << run.said;
    const std::string lookChat = run.nthDump(1);
    EXPECT_NE(lookChat.find("IMChatFunctionView"), std::string::npos) << lookChat;
    EXPECT_NE(lookChat.find("李娜"), std::string::npos) << lookChat;

    const std::string greeted = run.nthDump(2);
    EXPECT_NE(greeted.find("\"你向王小燕打了招呼\""), std::string::npos) << greeted;
    EXPECT_NE(greeted.find("\"Ta在望京，女/高中/1-3年正在找服务员工作。"), std::string::npos) << greeted;

    // The text sent: its sending wheel stopped and no resend mark, so the messaging peer answered.
    std::istringstream sentLines(run.nthDump(3));
    std::string line;
    while (std::getline(sentLines, line) && line.find("\"明天上午十点来面试可以吗\"") == std::string::npos) {
    }
    std::string wheel, mark;
    std::getline(sentLines, wheel);
    std::getline(sentLines, mark);
    EXPECT_NE(wheel.find("ActivityIndicatorView"), std::string::npos) << wheel;
    EXPECT_NE(wheel.find("hidden"), std::string::npos) << wheel;
    EXPECT_NE(mark.find("hidden \"!\""), std::string::npos) << mark;

    const std::string deck = run.nthDump(4);
    EXPECT_NE(deck.find("张伟"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("王小燕"), std::string::npos) << deck;
    // The picture chat's "已聊": 王小燕, greeted above, is in the list.
    const std::string chatted = run.nthDump(5);
    EXPECT_NE(chatted.find("\"王小燕    女\""), std::string::npos) << chatted;
    expectScreenshots(run, {"resume-detail-other.png", "resume-detail-phone.png", "resume-detail-phone-chat.png",
                            "walk-after-greeting.png"});
}

#include "peers/http/messages/PictureChatService.h"

#include "tests/support/ScenarioRun.h"

#include <sstream>
#include <vector>

namespace {

std::string pictureChatJoined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

// A card's resume opens with the picture chat's resume bar, whose invitation is offered the
// account's jobs and sent.
// Greeting a job seeker on the invite tab's "看图聊" opens the chat with the two greeting texts,
// a text sent there is answered by the messaging peer, and the card leaves the deck.
TEST(PictureChatScenario, AGreetingOnTheInviteTabOpensTheChatAndTheCardLeavesTheDeck) {
    const ScenarioRun run = runScenario("tests/recruiting/picturechat.scenario", "picturechat");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    const std::string detail = pictureChatJoined(run.dumpLines(0));
    EXPECT_NE(detail.find("JobSeePicControlView"), std::string::npos) << detail;
    EXPECT_NE(detail.find("\"查看联系方式\""), std::string::npos) << detail;
    // The page names the trade the job seeker wants; the card's "business" is where she is.
    const auto first = peer::PictureChatService::demoPeople().front();
    EXPECT_NE(detail.find("\"期望行业：" + first.trade + "\""), std::string::npos) << detail;
    EXPECT_EQ(detail.find("期望行业：" + first.business), std::string::npos) << detail;
    // The first card's invitation is offered the jobs and sent: the free invitation list follows.
    const std::string invited = pictureChatJoined(run.dumpLines(1));
    for (const char* shown : {"\"邀请成功！\"", "\"免费邀请\""}) EXPECT_NE(invited.find(shown), std::string::npos) << shown << "\n" << invited;

    const std::string greeted = pictureChatJoined(run.dumpLines(2));
    EXPECT_NE(greeted.find("\"你向王小燕打了招呼\""), std::string::npos) << greeted;
    EXPECT_NE(greeted.find("\"Ta在望京，女/高中/1-3年正在找服务员工作。2分钟内只有您能联系Ta，抓住这个机会说点什么吧，"
                           "提高Ta的求职意向，免得被其他招聘方抢走哦\""),
              std::string::npos)
        << greeted;

    // The sent text's cell: its sending wheel stopped and no resend mark, so the peer answered it.
    const auto sent = run.dumpLines(3);
    size_t row = 0;
    while (row < sent.size() && sent[row].find("\"明天上午十点来面试可以吗\"") == std::string::npos) ++row;
    ASSERT_LT(row + 2, sent.size()) << pictureChatJoined(sent);
    EXPECT_NE(sent[row + 1].find("ActivityIndicatorView"), std::string::npos) << sent[row + 1];
    EXPECT_NE(sent[row + 1].find("hidden"), std::string::npos) << sent[row + 1];
    EXPECT_NE(sent[row + 2].find("hidden \"!\""), std::string::npos) << sent[row + 2];

    const std::string deck = pictureChatJoined(run.dumpLines(4));
    EXPECT_NE(deck.find("JobInviteTalenHeadView"), std::string::npos) << deck;
    EXPECT_NE(deck.find("张伟"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("王小燕"), std::string::npos) << deck;
    expectScreenshots(run, {"picture-chat-deck.png", "picture-chat-resume-detail.png", "picture-chat-greeted.png",
                            "picture-chat-after-greeting.png"});
}

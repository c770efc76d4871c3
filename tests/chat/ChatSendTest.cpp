/*
 * Drives a chat screen through opening, sending, replies, time-outs and resending, and checks that
 * three records agree: the packets that went out, the rows in cloudMsgLog and the screen's queue
 * of unanswered sends. The tests call startMessaging first, then open, then send. To hold an
 * answer back, a test calls silenceNext before the send and may later deliver the reply itself
 * with replySendTmp. Time-outs come from advancing the test clock, while waitFor covers work that
 * finishes later.
 */
#include "ChatScreenFixture.h"

#include "foundation/Bundle.h"

namespace {
// The whole body expected for 你好, compared byte for byte. Characters outside ASCII are hexadecimal
// references, so 你 is &#x4F60; and 好 is &#x597D;. The closing text element holds one line break
// that the writer adds after the text. The n value has to match the username set by the test.
const std::string kHelloBody =
    "<?xml version=\"1.0\"?>\n<msg n=\"abc\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
    "c=\"#000000\"/><text c=\"&#x4F60;&#x597D;\"/><text c=\"&#10;\"/></msg>\n";
}

TEST_F(ChatScreenTest, PartnerIdBelowOneGivesParamErrorAndNothingElse) {
    startMessaging();
    // Zero and empty text both count as an id below one, so neither may build the table, the tool
    // bar or the message proxy.
    for (std::string uid : {"0", ""}) {
        open(uid);
        EXPECT_EQ(screen->title(), "param error");
        EXPECT_FALSE(screen->mTableView);
        EXPECT_FALSE(screen->chatToolView);
        EXPECT_FALSE(screen->msgProxy);
    }
    // Lets queued work run before the count is read; otherwise a zero might only mean that a
    // request had not gone out yet.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(messaging_.countOf("msg", "get_online_msg_new"), 0u);
}

TEST_F(ChatScreenTest, TextIsStoredAndSentAsExactBytes) {
    startMessaging();
    // The username ends up in the n attribute of the body, so it has to be set before the send.
    IMMemMgr::sharedInstance().username = std::string("abc");
    open();
    ASSERT_TRUE(screen->sendMsgWithContent("你好"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    CMsgPBContent sent = sentMessage(sends()[0]);
    EXPECT_EQ(sent.msg_data(), kHelloBody);
    EXPECT_EQ(sent.from_uid(), 500u);
    EXPECT_EQ(sent.to_uid(), 600u);
    // The stored row is compared with the same constant as the packet, so the two cannot drift
    // apart.
    EXPECT_EQ(storedContent(std::to_string(sent.msg_id())), kHelloBody);
    // The row shows the text alone, without the line break carried by the body's last element.
    ASSERT_EQ(shown().back(), "你好");
    EXPECT_EQ(screen->chatToolView->messageText->text(), "");

    // Markup characters and a line break travel escaped and come back unchanged.
    std::string tricky = "a<b&\"c\n";
    std::string body = IMUIMessageModel::createTextMsgXml(tricky);
    EXPECT_NE(body.find("c=\"a&lt;b&amp;&quot;c&#10;\""), std::string::npos) << body;
    IMUIMessageModel back;
    back.parseXmlContent(body);
    EXPECT_EQ(back.content, tricky);
}

TEST_F(ChatScreenTest, RepliesStampExactlyTheirOwnRowsInAnyOrder) {
    startMessaging();
    // Holds back three answers so that all three sends are waiting at the same time.
    messaging_.silenceNext("msg", "send_tmp", 3);
    open();
    for (std::string t : {"one", "two", "three"}) {
        screen->sendMsgWithContent(t);
        clock_->advance(0.01);  // message ids are the sending millisecond
    }
    ASSERT_TRUE(waitFor([&] { return sends().size() == 3; }));
    std::vector<int32_t> numbers;
    // The queue is keyed by send number, which starts at 0 on a new screen. These numbers, not the
    // message ids, tell the waiting sends apart.
    for (auto& [seq, row] : screen->sendMsgQueue()) numbers.push_back(seq);
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2}));
    auto packets = sends();
    std::vector<std::string> ids;
    for (auto& p : packets) ids.push_back(std::to_string(sentMessage(p).msg_id()));

    const uint32_t stamps[] = {1700000100, 1700000200, 1700000300};
    // The last send is answered first. Matching replies by arrival order would remove entry 0 here
    // instead of entry 2.
    replySendTmp(packets[2], stamps[2]);
    ASSERT_TRUE(waitFor([&] { return screen->sendMsgQueue().size() == 2; }));
    EXPECT_EQ(screen->sendMsgQueue().count(2), 0u);
    // A text sent after the first reply takes the next number, not one still waiting.
    clock_->advance(0.01);
    screen->sendMsgWithContent("four");
    // Entries 0 and 1 are still waiting, so the queue's size and its highest key plus one would
    // both give 2. Expecting 3 shows that the counter does not depend on what has left the queue.
    EXPECT_EQ(screen->sendMsgQueue().rbegin()->first, 3);
    replySendTmp(packets[0], stamps[0]);
    replySendTmp(packets[1], stamps[1]);
    // Only three answers were held back, so the fourth send is answered without help and its entry
    // has to go as well.
    ASSERT_TRUE(waitFor([&] { return screen->sendMsgQueue().size() == 0; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(storedInt("SELECT time_stamp FROM cloudMsgLog WHERE msgid = ?", fd::Value::array({ids[i]})),
                  stamps[i]);
}

TEST_F(ChatScreenTest, TimeOutMarksTheRowFailedALateReplyClearsItAndResendReusesTheRow) {
    startMessaging();
    // One silence is for the first attempt, the other for the resend.
    messaging_.silenceNext("msg", "send_tmp", 2);
    open();
    screen->sendMsgWithContent("lost");
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    std::string id = std::to_string(sentMessage(sends()[0]).msg_id());
    // Six seconds are longer than a send may wait for its answer; running the loop afterwards lets
    // the expiry take effect.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    // Status 1 marks a failed row and 0 a row without the mark. The stored row and the message on
    // screen must both change.
    EXPECT_EQ(sendStatus(id), 1);
    auto message = screen->allMessagesFrame.back()->message();
    EXPECT_EQ(message->sendStatus.get(), 1);
    auto* cell = dynamic_cast<IMChatViewCell*>(
        screen->mTableView->cellForRowAtIndexPath({0, static_cast<int>(screen->allMessagesFrame.size()) - 1}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->resendBtn->isHidden());

    // Still failed after the conversation is opened again.
    open();
    EXPECT_EQ(screen->allMessagesFrame.back()->message()->sendStatus.get(), 1);

    // The resend control sends the same row under its own id again.
    cell = dynamic_cast<IMChatViewCell*>(
        screen->mTableView->cellForRowAtIndexPath({0, static_cast<int>(screen->allMessagesFrame.size()) - 1}));
    // The cell has to be fetched again because the earlier pointer came from the screen that the
    // second open replaced.
    ASSERT_TRUE(cell);
    cell->resendBtn->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    EXPECT_EQ(std::to_string(sentMessage(sends()[1]).msg_id()), id);
    // A resend works on the existing row; a second insert would make the count 2.
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog"), 1);
    EXPECT_TRUE(cell->resendBtn->isHidden());

    // A reply after the time-out is the server's acceptance: the mark goes.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sendStatus(id), 1);
    replySendTmp(sends()[1], 1700000500);
    ASSERT_TRUE(waitFor([&] { return sendStatus(id) == 0; }));
    EXPECT_EQ(screen->allMessagesFrame.back()->message()->sendStatus.get(), 0);
}

TEST_F(ChatScreenTest, ResentTextKeepsItsStoredPostIdSoItIsNotSentAgainOnOpening) {
    startMessaging();
    messaging_.silenceNext("msg", "send_tmp", 1);
    IMChatInputDataAppointModel appoint;
    appoint.infoID = std::string("88");
    appoint.content = std::string("about 88");
    // Opening with a post sends its text without any call to sendMsgWithContent, so one packet is
    // expected straight away.
    open("600", 1, appoint);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    std::string id = std::to_string(sentMessage(sends()[0]).msg_id());
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    ASSERT_EQ(sendStatus(id), 1);

    auto* cell = dynamic_cast<IMChatViewCell*>(
        screen->mTableView->cellForRowAtIndexPath({0, static_cast<int>(screen->allMessagesFrame.size()) - 1}));
    ASSERT_TRUE(cell);
    cell->resendBtn->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    replySendTmp(sends()[1], 1700000500);
    ASSERT_TRUE(waitFor([&] { return screen->sendMsgQueue().count(1) == 0; }));  // the resend's number
    // The row must keep post id 88 after the resend, under its first message id. The second
    // opening below relies on it to know that the text was already sent.
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = ? AND postid = '88' AND isrecrived = 0",
                        fd::Value::array({id})), 1);

    open("600", 1, appoint);
    // The condition never holds, so the loop runs for the full 0.2 seconds and gives an unwanted
    // third packet time to appear.
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends().size(), 2u);
}

TEST_F(ChatScreenTest, LateReplyOfAClosedScreenDoesNotStampAnotherScreensRow) {
    startMessaging();
    messaging_.silenceNext("msg", "send_tmp", 2);
    open();
    screen->sendMsgWithContent("from the first screen");
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    clock_->advance(0.01);
    open("601");  // replaces the first screen, which is gone
    screen->sendMsgWithContent("to 601");
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    // Both screens number their first send 0, so the number alone cannot tell whose reply has
    // arrived.
    ASSERT_EQ(screen->sendMsgQueue().count(0), 1u);
    std::string second = std::to_string(sentMessage(sends()[1]).msg_id());
    int64_t before = storedInt("SELECT time_stamp FROM cloudMsgLog WHERE msgid = ?", fd::Value::array({second}));

    replySendTmp(sends()[0], 1800000000);
    fd::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(screen->sendMsgQueue().count(0), 1u);
    EXPECT_EQ(storedInt("SELECT time_stamp FROM cloudMsgLog WHERE msgid = ?", fd::Value::array({second})), before);

    replySendTmp(sends()[1], 1800000001);
    ASSERT_TRUE(waitFor([&] { return screen->sendMsgQueue().empty(); }));
    EXPECT_EQ(storedInt("SELECT time_stamp FROM cloudMsgLog WHERE msgid = ?", fd::Value::array({second})),
              1800000001);
}

TEST_F(ChatScreenTest, TextWhoseRowCannotBeStoredStaysInTheField) {
    startMessaging();
    open();
    breakMessageTable();
    // The text is passed as an argument too; the field is filled only to see whether a failed send
    // clears it.
    screen->chatToolView->messageText->setText("keep me");
    EXPECT_FALSE(screen->sendMsgWithContent("keep me"));
    EXPECT_EQ(screen->chatToolView->messageText->text(), "keep me");
    EXPECT_EQ(hintText(), fd::Bundle::main().localizedString("chat_send_failed"));
    // A failed store must leave nothing behind: no row on screen, no queue entry and no packet.
    EXPECT_TRUE(screen->allMessagesFrame.empty());
    EXPECT_TRUE(screen->sendMsgQueue().empty());
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends().size(), 0u);

    mendMessageTable();
    ASSERT_TRUE(screen->sendMsgWithContent("keep me"));
    EXPECT_EQ(screen->sendMsgQueue().begin()->first, 1);  // the spent number is not reused
}

TEST_F(ChatScreenTest, QuickReplyJoinsTheTypedText) {
    startMessaging();
    open();
    ASSERT_FALSE(screen->fastReplyArr.empty());
    std::string reply = screen->fastReplyArr[0]->contentText.value_or("");
    screen->chatToolView->messageText->setText("您好，");
    screen->didSelectRowAtIndexPath(*screen->chatToolView->tableView, {0, 0});
    // The reply is appended to the typed text with no separator and sent at once.
    EXPECT_EQ(shown().back(), "您好，" + reply);
}

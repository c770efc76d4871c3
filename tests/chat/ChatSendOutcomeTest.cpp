/*
 * Follows sent messages whose conversation is closed, or opened again, before the outcome is
 * known. The peers are told to withhold an answer, the screen is left or reopened, and then the
 * answer, a time-out or the server's history decides how the message ends. Two records work
 * together here: the table, which reads 1 until the server acknowledges, and ChatSendOutcome,
 * which knows in memory what is still in flight. A reopened screen shows a failure only when the
 * table says 1 and nothing is in flight.
 */
#include "ChatScreenFixture.h"

#include "audio/AudioRecorder.h"
#include "base/DataAdditions.h"
#include "net/report/IMReport.h"
#include "chat/upload/IMRichTextMsgProxy.h"
#include "connection/chat/ChatSendOutcome.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/IMPhotoAlbumBrowserViewController.h"
#include "ui/Image.h"

// How a sent message ends when its conversation is closed or opened again meanwhile.
class ChatSendOutcomeTest : public ChatScreenTest {
protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        startHttp();
        startMessaging();
        storeRow("1", 1699900000, "hi", false);  // not a first contact
        // Its id, 77, is the post with which one of the history cases opens the conversation.
        http_.on("GET", "/misc/getpostinfo", peer::HttpReply::json(R"({"id":"77","t":"司机","type":"1","c":"招司机"})"));
    }

    std::shared_ptr<IMUIMessageModel> last() { return screen->allMessagesFrame.back()->message(); }
    IMChatViewCell* lastCell() {
        screen->mTableView->reloadData();
        return dynamic_cast<IMChatViewCell*>(screen->mTableView->cellForRowAtIndexPath(
            {0, static_cast<int>(screen->allMessagesFrame.size()) - 1}));
    }
    // The shown text and whether its row shows the resend mark.
    std::pair<std::shared_ptr<IMUIMessageModel>, bool> shownText(const std::string& text) {
        // Reloads so that the marks are up to date, then takes the first row with this text; texts
        // within a test should therefore differ. A row without a cell counts as unmarked.
        screen->mTableView->reloadData();
        for (size_t i = 0; i < screen->allMessagesFrame.size(); ++i) {
            auto m = screen->allMessagesFrame[i]->message();
            if (m->content != text) continue;
            auto* cell = dynamic_cast<IMChatViewCell*>(
                screen->mTableView->cellForRowAtIndexPath({0, static_cast<int>(i)}));
            return {m, cell && !cell->resendBtn->isHidden()};
        }
        // Reports the failure and still returns, with a null message, so callers assert the first
        // part before using it.
        ADD_FAILURE() << text << " is not shown";
        return {nullptr, false};
    }

    // Answers the last history request with a page holding the user's own message, as sent.
    void replyWithOwnHistory(const CMsgPBContent& mine) {
        CMsgGetOnlineNewResp history;
        auto* own = history.add_msg_data();
        own->set_from_uid(500);
        // Id and content are taken from the packet the peer received, so the client meets its own
        // message again. Only the time stamp is new, which lets a test see that the history was
        // applied.
        own->set_msg_id(mine.msg_id());
        own->set_time_stamp(1700000300);
        own->set_msg_content(mine.msg_data());
        // Takes the newest history request, so the screen must have asked for one before this is
        // called.
        replyTo(historyRequests().back(), history.SerializeAsString());
    }

    // "Back": the conversation goes, and nothing of it stays behind.
    void leave() {
        // A weak reference, so the check itself does not keep the screen alive. If it has not
        // expired at the end, some callback, timer or list still holds the screen. Afterwards
        // screen is null, and last() may not be used before the next open().
        std::weak_ptr<IMChatViewController> gone = screen;
        navigation->popViewController(false);
        screen.reset();
        ui::drive::settle();
        ASSERT_TRUE(gone.expired());
    }

    // A picture (3) or a voice (4) sent from the open conversation, its upload held by the peer
    // until released.
    std::shared_ptr<IMUIMessageModel> sendHeldMedia(int kind) {
        const std::string path = kind == 3 ? "/upload" : "/voiceupload";
        auto reply = kind == 3 ? peer::HttpReply::json(R"({"ok":1})") : peer::HttpReply::text("ok");
        // The peer receives the upload but gives no answer before releaseHeld(), which keeps the
        // message in its uploading state.
        reply.hold = true;
        http_.on("POST", path, reply);
        // Requests add up over a test, so the wait below compares with the numbers from before
        // this send.
        size_t uploads = http_.requestsTo(path).size();
        size_t rows = screen->allMessagesFrame.size();
        if (kind == 3) {
            screen->pickerPhoto(ui::Image::filled(ui::Size{40, 30}, 1, ui::Color::red()));
        } else {
            fd::AudioRecorder::setInputFile(writeTone(home_));
            screen->voiceRecorderBegin(*screen->chatToolView);
            clock_->advance(2.0);
            screen->voiceRecorderEndCancel(*screen->chatToolView, false);
        }
        // Returns once the row is shown and the upload has reached the peer, so callers can leave
        // or reopen knowing that the upload is really running.
        EXPECT_TRUE(waitFor([&] {
            return screen->allMessagesFrame.size() > rows && http_.requestsTo(path).size() == uploads + 1;
        }));
        auto m = last();
        EXPECT_EQ(m->contentType, kind);
        return m;
    }
};

TEST_F(ChatSendOutcomeTest, TextSentJustBeforeLeavingEndsFailedOnItsTimeOutAndSentOnALateReply) {
    // Set before the send: the peer still records the packet but leaves this one unanswered.
    messaging_.silenceNext("msg", "send_tmp", 1);
    open();
    ASSERT_TRUE(screen->sendMsgWithContent("on a bad link"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    // The row's id is the packet's numeric id written as text, which is how tests get from a
    // packet to its row.
    std::string id = std::to_string(sentMessage(sends()[0]).msg_id());
    leave();

    // Six seconds go past the send's time-out; running the loop then lets the timer act, with no
    // screen there to hear it.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sendStatus(id), 1);
    open();
    EXPECT_EQ(last()->sendStatus.get(), 1);
    leave();

    // The server's acceptance, late and with no conversation open.
    replySendTmp(sends()[0], 1700000500);
    ASSERT_TRUE(waitFor([&] { return sendStatus(id) == 0; }));
    open();
    EXPECT_EQ(last()->sendStatus.get(), 0);
}

// A text stays failed in the table until the server acknowledges it, while the conversation
// shows it in flight, without a mark. Once the process that sent it is gone, what it never had
// answered shows failed, with its mark, and nothing is sent by itself; sent again by the person,
// it ends sent.
TEST_F(ChatSendOutcomeTest, TextUnansweredWhenItsProcessEndsShowsFailedAndIsSentAgainOnlyByThePerson) {
    messaging_.silenceNext("msg", "send_tmp", 1);
    open();
    ASSERT_TRUE(screen->sendMsgWithContent("never answered"));
    clock_->advance(0.01);
    ASSERT_TRUE(screen->sendMsgWithContent("answered"));
    // Two packets but one entry left in the queue: the second text was acknowledged and the first
    // still waits.
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2 && screen->sendMsgQueue().size() == 1; }));
    const std::string lost = std::to_string(sentMessage(sends()[0]).msg_id());
    const std::string kept = std::to_string(sentMessage(sends()[1]).msg_id());
    EXPECT_EQ(sendStatus(lost), 1);
    EXPECT_EQ(sendStatus(kept), 0);
    // The table already says 1 for this text, yet the model says 0: the screen shows it as in
    // flight.
    auto [inFlight, inFlightMarked] = shownText("never answered");
    ASSERT_TRUE(inFlight);
    EXPECT_EQ(inFlight->sendStatus.get(), 0);
    EXPECT_FALSE(inFlightMarked);
    leave();

    // The process ends before any answer or time-out: nothing of its sends is left in memory.
    ChatSendOutcome::resetForTesting();
    open();
    auto [failed, failedMarked] = shownText("never answered");
    auto [sent, sentMarked] = shownText("answered");
    ASSERT_TRUE(failed && sent);
    EXPECT_EQ(failed->sendStatus.get(), 1);
    EXPECT_TRUE(failedMarked);
    EXPECT_EQ(sent->sendStatus.get(), 0);
    EXPECT_FALSE(sentMarked);
    // Time in which a send made without the person's doing would reach the peer.
    fd::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(sends().size(), 2u);

    screen->resendMessage(failed);
    // The mark goes at once, before any answer, because the message is in flight again.
    EXPECT_FALSE(shownText("never answered").second);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 3 && sendStatus(lost) == 0; }));
    // The same id as before, so the answer settles the old row and no second one is made.
    EXPECT_EQ(std::to_string(sentMessage(sends()[2]).msg_id()), lost);
    EXPECT_EQ(failed->sendStatus.get(), 0);
}

TEST_F(ChatSendOutcomeTest, PictureOrVoiceSentByItsUploadAfterLeavingEndsFailedWhenTheSendTimesOut) {
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        open();
        auto m = sendHeldMedia(kind);
        EXPECT_EQ(sendStatus(m->msgId), 1);  // until the upload is done
        leave();

        // Set after leaving and before the upload is released, so that the next send, the one the
        // finished upload causes, is the one left unanswered.
        messaging_.silenceNext("msg", "send_tmp", 1);
        size_t sent = sends().size();
        http_.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return sends().size() == sent + 1; }));
        EXPECT_EQ(std::to_string(sentMessage(sends().back()).msg_id()), m->msgId);
        EXPECT_EQ(sendStatus(m->msgId), 1);  // sent, not yet acknowledged
        // The table reads 1 both while waiting and after a failure, so this is what tells the two
        // apart.
        EXPECT_TRUE(ChatSendOutcome::inFlight(m->msgId));
        clock_->advance(6.0);
        fd::RunLoop::main().runUntilIdle();
        EXPECT_EQ(sendStatus(m->msgId), 1);
        // The stored status did not change with the time-out; that the entry is gone shows that it
        // was dealt with.
        EXPECT_FALSE(ChatSendOutcome::inFlight(m->msgId));
        // Keeps the second round's message from being made at the same instant as the first
        // round's last event.
        clock_->advance(0.01);
    }
}

// The conversation opened again while an upload runs shows the message in flight, without a
// mark, and it ends sent once the server acknowledges it.
TEST_F(ChatSendOutcomeTest, ReopenedWhileAnUploadRunsNoMarkShowsAndTheMessageEndsSent) {
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        open();
        auto m = sendHeldMedia(kind);
        open();  // the conversation again, while the upload runs
        // A different model from m, made by the new screen for the same id. It has to learn that
        // the upload is running, which the table alone would show as failed.
        auto shown = last();
        ASSERT_EQ(shown->msgId, m->msgId);
        EXPECT_EQ(sendStatus(m->msgId), 1);
        EXPECT_EQ(shown->sendStatus.get(), 0);
        ASSERT_TRUE(lastCell());
        EXPECT_TRUE(lastCell()->resendBtn->isHidden());

        size_t sent = sends().size();
        // The upload began under the earlier screen, and its end must lead to one send and update
        // the screen open now.
        http_.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return sends().size() == sent + 1 && shown->sendStatus.get() == 0; }));
        ASSERT_TRUE(lastCell());
        EXPECT_TRUE(lastCell()->resendBtn->isHidden());
        // Leaves time for the acknowledgement to clear the stored status and for a second send,
        // which must not come.
        fd::RunLoop::main().runUntil([] { return false; }, 0.2);
        EXPECT_EQ(sends().size(), sent + 1);  // sent once
        EXPECT_EQ(sendStatus(m->msgId), 0);
        clock_->advance(0.01);
    }
}

TEST_F(ChatSendOutcomeTest, ServerHistoryKeepsThePostIdOfTheUsersOwnAutomaticMessage) {
    IMChatInputDataAppointModel appoint;
    appoint.infoID = std::string("88");
    appoint.content = std::string("about 88");
    struct Case {
        int source;
        std::any data;
        std::string postid;
    };
    // Both ways of opening with a post: source 1 hands over an appointment object with its own
    // text, source 2 only the post's id.
    for (const Case& c : {Case{1, appoint, "88"}, Case{2, std::string("77"), "77"}}) {
        SCOPED_TRACE(c.source);
        // Removes what the round before stored but keeps the seeded row, so the conversation is
        // still not a first contact.
        db()->msgLogProxy->excuteUpdateSqlWithArrParameter("DELETE FROM cloudMsgLog WHERE msgid != '1'",
                                                          fd::Value::array());
        size_t sent = sends().size(), asked = historyRequests().size();
        // The history answer is held back so that it can be built from the automatic message,
        // which has yet to be sent.
        messaging_.silenceNext("msg", "get_online_msg_new", 1);
        open("600", c.source, c.data);
        ASSERT_TRUE(waitFor([&] {
            // Waits until the automatic message is sent and acknowledged and the history has been
            // asked for; answering earlier would mix the two effects.
            return sends().size() == sent + 1 && screen->sendMsgQueue().empty() && historyRequests().size() == asked + 1;
        }));
        CMsgPBContent mine = sentMessage(sends().back());
        std::string id = std::to_string(mine.msg_id());
        ASSERT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = ? AND postid = ?",
                            fd::Value::array({id, c.postid})), 1);

        // The server's history holds the same message, without a post id.
        replyWithOwnHistory(mine);
        ASSERT_TRUE(waitFor([&] { return !screen->bFirstGetRemoteMsg; }));
        // One row with the server's time stamp and the old post id: the history updated the row,
        // neither doubling it nor wiping the id it does not carry.
        EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = ? AND postid = ? AND time_stamp = 1700000300",
                            fd::Value::array({id, c.postid})), 1);

        clock_->advance(0.01);
        // Opening for the same post again must not send the automatic message a second time, so
        // the count stays one above the start.
        open("600", c.source, c.data);
        fd::RunLoop::main().runUntil([] { return false; }, 0.3);
        EXPECT_EQ(sends().size(), sent + 1);
        clock_->advance(0.01);
    }
}

// The server's history holding a text of the user's that was never answered shows the server has
// it: it turns sent, so the person is not asked to send it twice.
TEST_F(ChatSendOutcomeTest, OwnTextInTheServersHistoryIsSentThoughItsAnswerWasLost) {
    messaging_.silenceNext("msg", "send_tmp", 1);
    open();
    ASSERT_TRUE(screen->sendMsgWithContent("answer lost"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    CMsgPBContent mine = sentMessage(sends()[0]);
    const std::string id = std::to_string(mine.msg_id());
    leave();
    // Lets the send time out first, so the text is stored as failed and no longer in flight before
    // the history comes.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    ASSERT_EQ(sendStatus(id), 1);

    size_t asked = historyRequests().size();
    // With the history unanswered, the failed state can be seen on the reopened screen before the
    // answer changes it.
    messaging_.silenceNext("msg", "get_online_msg_new", 1);
    open();
    ASSERT_TRUE(waitFor([&] { return historyRequests().size() == asked + 1; }));
    EXPECT_EQ(last()->sendStatus.get(), 1);
    // The history alone must settle the text; the last check of this test shows that nothing was
    // sent again.
    replyWithOwnHistory(mine);
    ASSERT_TRUE(waitFor([&] { return !screen->bFirstGetRemoteMsg; }));
    EXPECT_EQ(sendStatus(id), 0);
    auto shown = shownText("answer lost");
    ASSERT_TRUE(shown.first);
    EXPECT_EQ(shown.first->sendStatus.get(), 0);
    EXPECT_FALSE(shown.second);
    EXPECT_EQ(sends().size(), 1u);
}

// A picture goes out through a second upload proxy, to another partner, while a conversation is
// open. The screen must keep receiving its own answers, so one send is then acknowledged and
// another left to time out.
TEST_F(ChatSendOutcomeTest, RichMessageUploadLeavesTheOpenConversationItsReplies) {
    http_.on("POST", "/upload", peer::HttpReply::json(R"({"ok":1})"));
    open();
    auto jpeg = ui::Image::filled(ui::Size{20, 20}, 1, ui::Color::green())->jpegData(1.0);
    std::string bytes(jpeg->begin(), jpeg->end());
    auto picture = std::make_shared<IMUIMessageModel>();
    picture->contentType = 3;
    // The name is the digest of the content, and the file is saved under it before the upload,
    // which reads it from there.
    picture->fileName = DataAdditions::to_md5(bytes);
    picture->userId = "601";
    picture->msgId = "1700000000777";
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(bytes, picture->fileName + ".jpg"), IMLocalFileManager::kSuccess);
    // Has no delegate, so nothing reports back to the open screen.
    auto rich = IMRichTextMsgProxy::initWithDelegate({});
    rich->upLoadFileWithUIMsgModel(picture);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    EXPECT_EQ(sentMessage(sends()[0]).to_uid(), 601u);

    // The conversation still hears its acknowledgements and time-outs.
    clock_->advance(0.01);
    ASSERT_TRUE(screen->sendMsgWithContent("after the upload"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    EXPECT_TRUE(waitFor([&] { return screen->sendMsgQueue().empty(); }));
    messaging_.silenceNext("msg", "send_tmp", 1);
    clock_->advance(0.01);
    ASSERT_TRUE(screen->sendMsgWithContent("lost"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 3; }));
    // The acknowledged text has proved one path; passing the time-out proves that the screen still
    // hears the other.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(last()->sendStatus.get(), 1);
}

TEST_F(ChatSendOutcomeTest, AlbumBackAndPreviewAreRecorded) {
    open();
    screen->openAlbum();
    ui::drive::settle();
    auto* album = dynamic_cast<IMAlbumViewController*>(screen->presentedViewController());
    ASSERT_TRUE(album);
    auto& reporter = IMReport::shareIntance();
    auto count = [&](const std::string& event) {
        // Lines are written on the reporter's own queue, so it is waited for before counting. A
        // line counts once however often it holds the event.
        reporter.waitForQueue();
        size_t n = 0;
        for (const auto& line : reporter.pendingLines()) n += line.find(event) != std::string::npos;
        return n;
    };
    // The reporter is shared and may hold lines from before, so the checks compare with these
    // starting numbers.
    size_t back = count("tjob_chat_upload_pic_back_btn_click");
    size_t preview = count("tjob_chat_upload_pic_preview_btn_click");
    auto browser = ui::make<IMPhotoAlbumBrowserViewController>();
    album->photoBrowserBack(*browser);
    album->photoBrowserReView(*browser);
    // Called twice on purpose: each preview is recorded separately, which gives two more lines and
    // not one.
    album->photoBrowserReView(*browser);
    EXPECT_EQ(count("tjob_chat_upload_pic_back_btn_click"), back + 1);
    EXPECT_EQ(count("tjob_chat_upload_pic_preview_btn_click"), preview + 2);
}

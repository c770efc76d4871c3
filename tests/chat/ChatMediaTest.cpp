/*
 * Sends voices and pictures from an open conversation and follows each one through its upload, its
 * message packet and its stored row. Each test scripts the upload answer first, then drives the
 * screen's own entry points and runs the loop until the local peers have seen the traffic.
 * Recording lengths and animations depend on the fixture's clock, which the tests move by hand.
 * Outcomes are compared in three places that must agree: the model on screen, the send status in
 * the table and the requests the peers received.
 */
#include "ChatScreenFixture.h"

#include "audio/AudioRecorder.h"
#include "foundation/Bundle.h"
#include "chat/voice/ChatVoiceRecording.h"
#include "pictures/IMAlbumViewController.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/Image.h"
#include "ui/Screen.h"

#include <fstream>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace {

}  // namespace

class ChatMediaTest : public ChatScreenTest {
protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        startHttp();
        startMessaging();
        // The seeded row also counts in the list: one voice sent afterwards makes two rows, three
        // pictures make four.
        storeRow("1", 1699900000, "hi", false);  // not a first contact
    }
    std::shared_ptr<IMUIMessageModel> last() { return screen->allMessagesFrame.back()->message(); }
    // The reload comes first so that the cell reflects the model's present state. The list must
    // hold at least one row, and the result is null when the table gives no chat cell, so callers
    // assert it before use.
    IMChatViewCell* lastCell() {
        screen->mTableView->reloadData();
        return dynamic_cast<IMChatViewCell*>(screen->mTableView->cellForRowAtIndexPath(
            {0, static_cast<int>(screen->allMessagesFrame.size()) - 1}));
    }
};

TEST_F(ChatMediaTest, VoiceOfTwelvePointNineSecondsIsUploadedThenSent) {
    // The recorder reads this generated tone, so it has to be set before recording begins.
    fd::AudioRecorder::setInputFile(writeTone(home_));
    http_.on("POST", "/voiceupload", peer::HttpReply::text("ok"));
    open();
    screen->voiceRecorderBegin(*screen->chatToolView);
    // The length is cut to whole seconds, not rounded: 12.9 becomes the label 12" and, in the
    // packet, t="12000", which is 12 times 1000.
    clock_->advance(12.9);
    screen->voiceRecorderEndCancel(*screen->chatToolView, false);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    auto m = last();
    EXPECT_EQ(m->contentType, 4);
    EXPECT_EQ(m->content, "12\"");
    EXPECT_EQ(m->msgSeq, 0);
    ASSERT_EQ(http_.requestsTo("/voiceupload").size(), 1u);
    CMsgPBContent sent = sentMessage(sends()[0]);
    // The packet must carry the very name the model holds, since that name is the link between the
    // message and its uploaded file.
    EXPECT_NE(sent.msg_data().find("<voice s=\"" + m->fileName + "\" t=\"12000\"/>"), std::string::npos)
        << sent.msg_data();
    EXPECT_EQ(std::to_string(sent.msg_id()), m->msgId);
    // The acknowledgement reaches this screen's send list and stamps the row.
    ASSERT_TRUE(waitFor([&] { return screen->sendMsgQueue().empty(); }));
    EXPECT_EQ(sendStatus(m->msgId), 0);
}

TEST_F(ChatMediaTest, PictureIsUploadedThenSentAndAFailedUploadStaysFailed) {
    http_.on("POST", "/upload", peer::HttpReply::json(R"({"ok":1})"));
    open();
    screen->pickerPhoto(ui::Image::filled(ui::Size{40, 30}, 1, ui::Color::red()));
    auto picture = last();
    EXPECT_EQ(picture->contentType, 3);
    EXPECT_EQ(picture->fileName.size(), 32u);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    // A 40 x 30 picture goes out with w 287 and h 480, so these attributes do not follow the
    // picture's own size.
    EXPECT_NE(sentMessage(sends()[0]).msg_data().find("<capimg s=\"" + picture->fileName + "\" w=\"287\" h=\"480\"/>"),
              std::string::npos);
    ASSERT_TRUE(waitFor([&] { return screen->sendMsgQueue().empty(); }));
    EXPECT_EQ(sendStatus(picture->msgId), 0);

    // A failing upload: the row and the screen say failed, nothing is sent, and reopening agrees.
    clock_->advance(0.01);
    http_.on("POST", "/upload", peer::HttpReply::text("no", "text/plain", 500));
    screen->pickerPhoto(ui::Image::filled(ui::Size{40, 30}, 1, ui::Color::blue()));
    auto failed = last();
    // The failure arrives through the run loop, so the model's status is waited for before the
    // progress value and the table are read.
    ASSERT_TRUE(waitFor([&] { return failed->sendStatus.get() == 1; }));
    EXPECT_EQ(failed->progressNum, -2);
    EXPECT_EQ(sendStatus(failed->msgId), 1);
    ASSERT_TRUE(lastCell());
    EXPECT_FALSE(lastCell()->resendBtn->isHidden());
    // The condition is never true, so the loop runs for the full 0.2 seconds and a wrongly sent
    // packet would have time to arrive. The count below stays at the one packet of the first
    // picture.
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends().size(), 1u);
    // Opening again builds new models from the table, so the failure has to survive in the stored
    // row and not just in memory.
    open();
    EXPECT_EQ(last()->msgId, failed->msgId);
    EXPECT_EQ(last()->sendStatus.get(), 1);
    ASSERT_TRUE(lastCell());
    EXPECT_FALSE(lastCell()->resendBtn->isHidden());

    // Resending uploads again and sends under the same id.
    http_.on("POST", "/upload", peer::HttpReply::json(R"({"ok":1})"));
    lastCell()->resendBtn->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    // Keeping the id means the resend settles the existing row; the wait below reads that same row
    // until its status is back to 0.
    EXPECT_EQ(std::to_string(sentMessage(sends()[1]).msg_id()), failed->msgId);
    ASSERT_TRUE(waitFor([&] { return sendStatus(failed->msgId) == 0; }));
}

TEST_F(ChatMediaTest, PictureWhoseRowCannotBeStoredIsNeitherShownNorUploaded) {
    http_.on("POST", "/upload", peer::HttpReply::json(R"({"ok":1})"));
    open();
    size_t before = screen->allMessagesFrame.size();
    // The table is broken after opening, when the screen has already loaded its rows. Inserts are
    // refused from here on, while reading still works.
    breakMessageTable();
    screen->pickerPhoto(ui::Image::filled(ui::Size{40, 30}, 1, ui::Color::green()));
    EXPECT_EQ(hintText(), fd::Bundle::main().localizedString("chat_send_failed"));
    EXPECT_EQ(screen->allMessagesFrame.size(), before);
    EXPECT_TRUE(screen->sendMsgQueue().empty());
    // An upload started in spite of the refused insert would reach the peer during this time.
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(http_.requestsTo("/upload").empty());
    EXPECT_EQ(sends().size(), 0u);
}

TEST_F(ChatMediaTest, OnlyADigestNameIsReadAndUploaded) {
    http_.on("POST", "/voiceupload", peer::HttpReply::text("ok"));
    http_.on("POST", "/upload", peer::HttpReply::json(R"({"ok":1})"));
    // The file is stored first, so that the refusal is meant to come from the name, which is no
    // digest, and not from a missing file.
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData("private", "secret.wav"), IMLocalFileManager::kSuccess);
    open();
    // Gives the hand-made model a stored row with the same id; without it there would be no status
    // in the table to turn to failed.
    storeRow("1699900001000", 1699900001, "x", false);
    auto voice = std::make_shared<IMUIMessageModel>();
    voice->contentType = 4;
    voice->fileName = "secret";
    voice->userId = "600";
    voice->msgId = "1699900001000";
    screen->msgProxy->upLoadFileWithUIMsgModel(voice);
    // Read with no wait in between: the refusal is complete by the time the call returns.
    EXPECT_EQ(voice->progressNum, -2);
    EXPECT_EQ(voice->sendStatus.get(), 1);
    EXPECT_EQ(sendStatus(voice->msgId), 1);
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(http_.requestsTo("/voiceupload").empty());
    EXPECT_EQ(sends().size(), 0u);
}

TEST_F(ChatMediaTest, VoiceWhoseUploadFailsStaysFailedAfterReopening) {
    fd::AudioRecorder::setInputFile(writeTone(home_));
    http_.on("POST", "/voiceupload", peer::HttpReply::text("no", "text/plain", 500));
    open();
    screen->voiceRecorderBegin(*screen->chatToolView);
    clock_->advance(2.0);
    screen->voiceRecorderEndCancel(*screen->chatToolView, false);
    // Two rows are the seeded text and the new voice. Only then does last() return the voice.
    ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() == 2; }));
    auto voice = last();
    ASSERT_EQ(voice->contentType, 4);
    ASSERT_TRUE(waitFor([&] { return voice->sendStatus.get() == 1; }));
    EXPECT_EQ(sendStatus(voice->msgId), 1);
    open();
    EXPECT_EQ(last()->sendStatus.get(), 1);
    EXPECT_EQ(sends().size(), 0u);
}

TEST_F(ChatMediaTest, AlbumPicturesInOrderAndTheFullScreenPicture) {
    http_.on("POST", "/upload", peer::HttpReply::json(R"({"ok":1})"));
    open();
    screen->openAlbum();
    ui::drive::settle();
    auto* album = dynamic_cast<IMAlbumViewController*>(screen->presentedViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->maxPhotoCount, 8u);
    std::vector<std::shared_ptr<IMPhotoItem>> items;
    const ui::Color colours[] = {ui::Color::red(), ui::Color::green(), ui::Color::blue()};
    for (int i = 0; i < 3; ++i) {
        auto jpeg = ui::Image::filled(ui::Size{20, 20}, 1, colours[i])->jpegData(1.0);
        std::string name = "pick" + std::to_string(i) + ".jpg";
        std::ofstream(fd::AppFolders::shared().documents() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
        // The item carries just the file name; the file itself was written to the documents folder
        // above.
        auto item = std::make_shared<IMPhotoItem>();
        item->photoUrl = name;
        items.push_back(item);
    }
    screen->photoBrowserSelectCompleteAndSelectedAssets(*album, items);
    ASSERT_EQ(screen->allMessagesFrame.size(), 4u);
    std::vector<int32_t> numbers;
    // Starts at 1 to pass over the seeded row.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(screen->allMessagesFrame[i]->message()->contentType, 3);
        // The rows are in the list at progress 0 as soon as the call returns, before the loop has
        // run any upload.
        EXPECT_EQ(screen->allMessagesFrame[i]->message()->progressNum, 0);
        numbers.push_back(screen->allMessagesFrame[i]->message()->msgSeq);
    }
    // The three are picked in one call without the clock moving, and msgSeq numbers them in the
    // order of picking.
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2}));
    // Three packets alone would not show that they were acknowledged; the empty queue does.
    ASSERT_TRUE(waitFor([&] { return sends().size() == 3 && screen->sendMsgQueue().empty(); }));
    ui::drive::settle();
    clock_->advance(1.0);
    EXPECT_FALSE(screen->presentedViewController());

    // A tap on a picture grows it to the whole screen; a tap closes it.
    auto* cell = lastCell();
    ASSERT_TRUE(cell);
    screen->msgContentClickModel(*cell, last());
    ASSERT_TRUE(screen->fullImageView);
    ASSERT_TRUE(screen->fullImageView->image());
    // Lets the growing animation finish, as the frame equals the screen's bounds only at its end.
    clock_->advance(0.6);
    EXPECT_EQ(screen->fullImageView->frame(), ui::Screen::main().bounds());
    screen->closeFullImage();
    // The view is let go after the closing animation, so the clock has to pass it before the
    // check.
    clock_->advance(0.6);
    EXPECT_FALSE(screen->fullImageView);
}

/*
 * Stores nine rows of different kinds, opens the real conversation screen on them and takes
 * screenshots at its top, middle and bottom. The rows go in before the screen is opened, because
 * it builds its list from the table. No peer is started, so everything shown comes from local
 * storage. Apart from the pictures, the test checks the number of rows and how many carry the
 * resend mark.
 */
#include "ChatScreenFixture.h"

#include "base/DataAdditions.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "render/Renderer.h"
#include "ui/Image.h"

// The conversation screen with a row of every kind; set TESSEL_SCREENSHOT_DIR to look at it.
TEST_F(ChatScreenTest, RendersEveryKindOfRow) {
    // A tip added on opening would make a tenth row and shift the count checked below.
    tipAlreadyShown();
    // Starts an hour back and moves 30 seconds per row. The ninth row is 240 seconds after the
    // first, so the stamps are in order and all lie in the past.
    int32_t t = static_cast<int32_t>(fd::clock().now()) - 3600;
    auto store = [&](const std::string& id, const std::string& body, bool received, int64_t sendStatus = 0) {
        IMDBMsgLogObject row(IMDBMsgLogObject::Empty{});
        row.uid = std::string("600");
        row.msgid = id;
        row.content = body;
        row.isrecrived = received;
        row.postid = std::string();
        row.msg_timestamp = t;
        t += 30;
        // Inside a lambda the ASSERT leaves only the lambda; the test itself goes on, and the row
        // count after opening would then stop it.
        ASSERT_TRUE(db()->msgLogProxy->addMsgLog(row));
        // The status is set by an update after the insert, and only for rows meant to differ from
        // the default.
        if (sendStatus) db()->msgLogProxy->updateMsgSendStatus(static_cast<int>(sendStatus), id);
    };
    auto card = std::make_shared<IMUIMessageBellModel>();
    card->type = std::string("20");
    card->tid = std::string("11");
    store("1", IMUIMessageBellModel::createBellFootMarkMsgXmlString(
                   "Ta来自：搜索页\n\n<font color='#808080' size=13>Ta访问了：司机招聘</font>", std::string(),
                   std::string("11")),
          true);
    store("2", IMUIMessageModel::createTextMsgXmlAccount("您好，这个职位还招人吗？", "w"), true);
    store("3", IMUIMessageModel::createTextMsgXml("还在招，欢迎来面试。"), false);
    store("4", IMUIMessageModel::createTextMsgXml("这条没发出去"), false, 1);
    std::string picture = DataAdditions::to_md5("picture");
    auto jpeg = ui::Image::filled(ui::Size{120, 90}, 1, ui::Color::rgba(0.3, 0.6, 0.9))->jpegData(1.0);
    ASSERT_TRUE(jpeg);
    // The file is saved under the name the message carries, before the screen is opened, so that
    // the cell finds it.
    IMLocalFileManager::imSaveFileWithData(std::string(jpeg->begin(), jpeg->end()), picture + ".jpg");
    IMUIMessageModel pic;
    pic.contentType = 3;
    pic.fileName = picture;
    // Status 1 makes this the second failed row, after the text stored as "4".
    store("5", pic.createMsgXml(), false, 1);
    IMUIMessageModel voice;
    voice.contentType = 4;
    voice.fileName = DataAdditions::to_md5("voice");
    voice.voiceTimeLen = 12.9;
    store("6", voice.createMsgXml(), true);
    store("7", IMUIMessageModel::createStatusMsgXml("对方当前不在线"), false);
    IMUIMessageBellModel invitation;
    invitation.st = std::string("4");
    // Each value goes into two fields, so the invitation's XML has it whichever of the pair it is
    // built from.
    invitation.gz = invitation.c = std::string("司机");
    invitation.gznx = invitation.date = std::string("明天 10:00");
    invitation.gs = invitation.company = std::string("李经理");
    invitation.city = invitation.p = std::string("13800000000");
    invitation.subDetail_ = invitation.dis = std::string("人民路 1 号");
    store("8", invitation.createDoduZorMsgXmlString(std::string("甲公司邀请您面试")), false);
    IMChatResumeModel job;
    job.jobName = std::string("货车司机");
    job.jobSalary = std::string("6000-8000");
    job.cityStr = std::string("北京");
    job.company = std::string("甲公司");
    job.tid = std::string("77");
    store("9", *IMUIMessageBellModel::createBellWithSourseTypeAndModel(8, job), true);

    open();
    ASSERT_EQ(screen->allMessagesFrame.size(), 9u);
    screen->mTableView->setContentOffset(ui::Point{0, 0});
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_screen_rows_top");
    // Rows count from 0, so this is the fifth one, the picture.
    screen->mTableView->scrollToRowAtIndexPath({0, 4}, ui::TableViewScrollPosition::Middle, false);
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_screen_rows_middle");
    screen->scrollToRowAtBottom(false);
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "chat_screen_rows_bottom");
    // The failed rows carry their resend mark.
    int marks = 0;
    for (int i = 0; i < 9; ++i) {
        // A table keeps cells only for rows in view, so each row is brought into view before its
        // cell is asked for.
        screen->mTableView->scrollToRowAtIndexPath({0, i}, ui::TableViewScrollPosition::Middle, false);
        auto* cell = dynamic_cast<IMChatViewCell*>(screen->mTableView->cellForRowAtIndexPath({0, i}));
        ASSERT_TRUE(cell);
        marks += !cell->resendBtn->isHidden();
    }
    // Rows "4" and "5" were stored with status 1; the other seven must show no mark.
    EXPECT_EQ(marks, 2);
}

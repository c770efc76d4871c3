/*
 * Checks the two upload proxies against a local web peer: the request they build, the progress
 * they publish, and what happens to the stored message afterwards. A test stores a message with
 * its file, hands it to a proxy, and waits until the peer or the delegate has seen the result.
 * IMChatUploadImgProxy is a shared instance that keeps a progress value per message id: 0 at the
 * start, 99 while the reply is awaited, -1 when done and -2 when failed. The stored row has its
 * own status, 1 for failed and 0 for sent, and starts at 1 so that an interrupted upload reads as
 * failed.
 */
#include "ChatFixture.h"

#include "chat/model/IMUIMessageModel.h"
#include "chat/upload/IMRichTextMsgProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "wire/msg.pb.h"

#include <fstream>
#include <regex>

namespace {

// Serves as delegate to both proxies, so the failure count adds up the failures of either one.
struct UploadScreen : IMChatUploadImgProxyDelegate, IMRichTextMsgProxyDelegate {
    std::vector<Progress> progress;
    int successes = 0, failures = 0;
    void uploadFileSuccessRespObjAndDic(const KdHTTPClient::Operation&, const IMHTTPReply&, const Progress&) override {
        ++successes;
    }
    std::string lastError;
    void uploadFileFailRespObjErrorAndDic(const KdHTTPClient::Operation&, const HttpError& e, const Progress&) override {
        // Kept so that a wait that times out can print the reason.
        lastError = e.description;
        ++failures;
    }
    void uploadFileProgress(const Progress& p) override { progress.push_back(p); }
    void uploadFileFailRespObjError(const KdHTTPClient::Operation&, const std::shared_ptr<IMUIMessageModel>&,
                                    const HttpError&) override {
        ++failures;
    }
};

// Chat file names are 32 hex digits; the last test shows that 31 are refused.
const std::string kMd5 = "0123456789ABCDEF0123456789ABCDEF";

}  // namespace

class UploadTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        startHttp();
        // The proxy outlives each test, so it must be pointed at this test's own screen before any
        // upload.
        IMChatUploadImgProxy::sharedInstance().delegate = screen;
    }

    // A picture message as the conversation stores it before its upload.
    std::shared_ptr<IMUIMessageModel> picture(const std::string& md5, size_t bytes, int kind = 3) {
        auto m = std::make_shared<IMUIMessageModel>();
        m->contentType = kind;
        m->fileName = md5;
        m->userId = "600";
        // Kind 3 is saved as .jpg and any other kind as .wav. The content is just the letter p
        // repeated, which is enough because the tests look at length and bytes, not at a real
        // picture.
        EXPECT_EQ(IMLocalFileManager::imSaveFileWithData(std::string(bytes, 'p'), md5 + (kind == 3 ? ".jpg" : ".wav")),
                  IMLocalFileManager::kSuccess);
        auto row = m->toDBMsgObj();
        // The row must exist before the upload, since sendStatus is later read from it by message
        // id.
        EXPECT_TRUE(db()->msgLogProxy->addMsgLog(row));
        return m;
    }

    std::shared_ptr<UploadScreen> screen = std::make_shared<UploadScreen>();
};

TEST_F(UploadTest, PictureQueryProgressAndSendToTheMessagesOwnPartner) {
    // A finished upload is followed by a chat packet, so the messaging peer has to be up as well.
    startMessaging();
    peer::HttpReply held = peer::HttpReply::json(R"({"ok":1})");
    // The peer keeps its reply back until releaseHeld, which gives the test time to look at an
    // upload in flight.
    held.hold = true;
    http_.on("POST", "/upload", held);
    auto m = picture(kMd5, 12345);
    auto& proxy = IMChatUploadImgProxy::sharedInstance();
    proxy.upLoadFileWithUIMsgModel(m);
    EXPECT_EQ(proxy.upLoadDic().at(m->msgId), 0);
    EXPECT_EQ(sendStatus(m->msgId), 1);  // failed if the process ends now

    // 99 is as far as progress goes without a reply: the body has left, but the server has not yet
    // accepted it.
    ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 1 && proxy.upLoadDic().at(m->msgId) == 99; }))
        << http_.requestCount() << " " << proxy.upLoadDic().at(m->msgId) << screen->lastError;
    auto request = http_.requestsTo("/upload").at(0);
    // regex_match has to cover the whole target, so an added, missing or reordered parameter fails
    // here. The length is the file's 12345 bytes.
    EXPECT_TRUE(std::regex_match(request.target,
                                 std::regex("/upload\\?sid=500&did=600&dtp=1&tm=1700000000000&md5=" + kMd5 +
                                            "&name=" + kMd5 + "\\.jpg&len=12345")))
        << request.target;
    EXPECT_EQ(request.body, std::string(12345, 'p'));
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded") << "the request builder's type";
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip,defalte");
    // No ticket is set in this test, so no cookie goes out; the ticket test below covers the other
    // case.
    EXPECT_FALSE(request.hasHeader("Cookie"));

    http_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return screen->successes == 1; }));
    EXPECT_EQ(proxy.upLoadDic().at(m->msgId), -1);
    EXPECT_EQ(m->progressNum, -1);
    // The message goes out only after the upload succeeded, as it refers to the file by name.
    ASSERT_TRUE(waitFor([&] { return messaging_.packetsOf("msg", "send_tmp").size() == 1; }));
    CMsgPBContent sent;
    ASSERT_TRUE(sent.ParseFromString(messaging_.packetsOf("msg", "send_tmp")[0].envelope.protocol_content()));
    // The receiver comes from the message's own userId, "600".
    EXPECT_EQ(sent.to_uid(), 600u);
    EXPECT_NE(sent.msg_data().find("<capimg s=\"" + kMd5 + "\""), std::string::npos);
    // Sent once the server has acknowledged it.
    EXPECT_TRUE(waitFor([&] { return sendStatus(m->msgId) == 0; }));
}

TEST_F(UploadTest, FailuresLeaveMinusTwoAndAFailedRow) {
    // Queued replies are used in order: the first upload gets a 500, the second a 200 whose body
    // cannot be parsed. Both must count as failures.
    http_.enqueue("POST", "/upload", peer::HttpReply::text("", "text/plain", 500));
    http_.enqueue("POST", "/upload", peer::HttpReply::text("not json", "text/plain", 200));
    auto a = picture("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 10);
    auto b = picture("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 10);
    auto& proxy = IMChatUploadImgProxy::sharedInstance();
    proxy.upLoadFileWithUIMsgModel(a);
    // Waiting for the first failure before starting the second upload fixes which message gets
    // which reply.
    ASSERT_TRUE(waitFor([&] { return screen->failures == 1; }));
    proxy.upLoadFileWithUIMsgModel(b);
    ASSERT_TRUE(waitFor([&] { return screen->failures == 2; }));
    EXPECT_EQ(proxy.upLoadDic().at(a->msgId), -2);
    EXPECT_EQ(proxy.upLoadDic().at(b->msgId), -2);
    EXPECT_EQ(sendStatus(a->msgId), 1);
    EXPECT_EQ(sendStatus(b->msgId), 1);
    // A failure must also lower the count of running uploads; the timer could not pause otherwise.
    EXPECT_EQ(proxy.numMsg(), 0);
}

TEST_F(UploadTest, TimerReportsWhileUploadsRunThenPauses) {
    peer::HttpReply held = peer::HttpReply::json("{}");
    held.hold = true;
    http_.on("POST", "/upload", held);
    auto& proxy = IMChatUploadImgProxy::sharedInstance();
    proxy.upLoadFileWithUIMsgModel(picture("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 10));
    proxy.upLoadFileWithUIMsgModel(picture("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 10));
    // Both uploads must be in flight before the clock moves, so that the timer has something to
    // report.
    ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 2; }));
    clock_->advance(0.01);
    size_t before = screen->progress.size();  // the first firing, made due by the uploads
    clock_->advance(3.0);
    // Two more reports in 3 s fit a period of 1.5 s, the step used below to reach the next firing.
    EXPECT_EQ(screen->progress.size(), before + 2);
    http_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return screen->successes == 2; }));
    clock_->advance(1.5);  // finds none running: pauses
    size_t paused = screen->progress.size();
    // At 1.5 s a timer still running would fire twenty times here.
    clock_->advance(30.0);
    EXPECT_EQ(screen->progress.size(), paused);
    proxy.upLoadFileWithUIMsgModel(picture("CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", 10));
    // Moves no time at all; it only runs what is already due, so the new upload must have made the
    // timer due at once.
    clock_->advance(0.0);
    EXPECT_EQ(screen->progress.size(), paused + 1);  // reports at once
}

TEST_F(UploadTest, VoiceAndRichVoiceAndDeskPictureRequests) {
    http_.on("POST", "/voiceupload", peer::HttpReply::text("ok"));
    http_.on("POST", "/upload", peer::HttpReply::text("ok"));
    auto rich = IMRichTextMsgProxy::initWithDelegate(screen);
    auto voice = picture(kMd5, 7, 4);
    rich->upLoadFileWithUIMsgModel(voice);
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/voiceupload").size() == 1; }));
    // The same kind of voice file is described differently by each proxy: dtp=2 with vtp=1 here,
    // dtp=1 with vtp=3 from the chat proxy below.
    EXPECT_NE(http_.requestsTo("/voiceupload")[0].target.find("&did=600&dtp=2&vtp=1&tm="), std::string::npos);

    auto& chat = IMChatUploadImgProxy::sharedInstance();
    auto voice2 = picture("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 7, 4);
    chat.upLoadFileWithUIMsgModel(voice2);
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/voiceupload").size() == 2; }));
    // The peer's list keeps growing, so index 1 is the chat proxy's request.
    EXPECT_NE(http_.requestsTo("/voiceupload")[1].target.find("&dtp=1&vtp=3&tm="), std::string::npos);
    EXPECT_NE(http_.requestsTo("/voiceupload")[1].target.find(".wav&len=7"), std::string::npos);

    std::filesystem::create_directories(home_ / "Documents" / "DeskSendImageDoc");
    { std::ofstream(home_ / "Documents" / "DeskSendImageDoc" / "desk.jpg") << "12345"; }
    auto desk = std::make_shared<IMUIMessageModel>();
    // The name has no extension; the file on disk is desk.jpg in the desk folder.
    desk->fileName = "desk";
    std::vector<std::pair<std::vector<std::string>, bool>> results;
    rich->upLoadDeskImageWithModelCallBack(desk, [&](const std::vector<std::string>& names, bool ok) {
        results.emplace_back(names, ok);
    });
    ASSERT_TRUE(waitFor([&] { return results.size() == 1; }));
    // From here on the same path answers 500, so the second run of the same picture fails.
    http_.on("POST", "/upload", peer::HttpReply::text("", "text/plain", 500));
    rich->upLoadDeskImageWithModelCallBack(desk, [&](const std::vector<std::string>& names, bool ok) {
        results.emplace_back(names, ok);
    });
    ASSERT_TRUE(waitFor([&] { return results.size() == 2; }));
    for (const auto& [names, ok] : results) EXPECT_EQ(names, std::vector<std::string>{"desk"});
    // The callback names the picture in both runs, and its flag must tell the two outcomes apart.
    EXPECT_NE(results[0].second, results[1].second);
}

// A chat file's upload carries the person's ticket to the upload's own origin, so the picture
// host keeps it in the person's share, where no other program's uploads can push it out.
TEST_F(UploadTest, AChatFilesUploadCarriesThePersonsTicket) {
    http_.on("POST", "/voiceupload", peer::HttpReply::text("ok"));
    http_.on("POST", "/upload", peer::HttpReply::text("ok"));
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=500&TK=t500\"; ");
    IMChatUploadImgProxy::sharedInstance().upLoadFileWithUIMsgModel(picture(kMd5, 5));
    IMRichTextMsgProxy::initWithDelegate(screen)->upLoadFileWithUIMsgModel(picture(kMd5, 7, 4));
    // The result is kept instead of asserted at once, because a failed ASSERT returns from the
    // test and would leave the ticket set for later tests.
    const bool sent = waitFor([&] { return http_.requestsTo("/upload").size() == 1 && http_.requestsTo("/voiceupload").size() == 1; });
    IMMemMgr::sharedInstance().userPPU.reset();
    ASSERT_TRUE(sent);
    for (const char* path : {"/upload", "/voiceupload"})
        EXPECT_NE(http_.requestsTo(path).at(0).header("Cookie").find("PPU=\"UID=500&TK=t500\""), std::string::npos) << path;
}

TEST_F(UploadTest, ANameThatIsNotAChatFileNameFailsWithoutAFileOrARequest) {
    // The file really exists where the first name leads, so a missing file cannot be the reason
    // for the refusal.
    std::filesystem::create_directories(home_ / "Documents");
    { std::ofstream(home_ / "Documents" / "secret.jpg") << "secret"; }
    auto& proxy = IMChatUploadImgProxy::sharedInstance();
    auto rich = IMRichTextMsgProxy::initWithDelegate(screen);
    // A name that climbs out of the folder, one with 31 digits instead of 32, and an empty one.
    for (const char* name : {"../../Documents/secret", "0123456789ABCDEF0123456789ABCDE", ""}) {
        auto m = picture(kMd5, 10);
        // Changed only after picture() has saved the file and the row under a proper name, so the
        // name alone is at fault.
        m->fileName = name;
        proxy.upLoadFileWithUIMsgModel(m);
        // Read straight after the call without waiting: the refusal happens before any request is
        // started.
        EXPECT_EQ(proxy.upLoadDic().at(m->msgId), -2) << name;
        EXPECT_EQ(sendStatus(m->msgId), 1) << name;
        auto v = picture(kMd5, 10, 4);
        v->fileName = name;
        rich->upLoadFileWithUIMsgModel(v);
        EXPECT_EQ(sendStatus(v->msgId), 1) << name;
    }
    fd::RunLoop::main().runUntilIdle();
    // Three names through two proxies give six failures.
    EXPECT_EQ(screen->failures, 6);
    EXPECT_EQ(proxy.numMsg(), 0);
    EXPECT_EQ(http_.requestCount(), 0u);
}

/*
 * Checks the chat proxy against a scripted connection peer and a scripted HTTP peer, and the
 * message splitter on plain strings. A text goes straight out as a send_tmp packet; a picture or
 * voice file is uploaded first and sent only if that succeeds. The proxy reports to its delegate,
 * a recorder here, and marks a row in the message table on failure. Replies travel back under the
 * number the screen gave, not the packet's own. Time-outs and progress reports run on the test
 * clock, while network answers are waited for.
 */
#include "ConnectionFixture.h"

#include "net/ServiceHosts.h"
#include "connection/chat/IMMsgProxy.h"
#include "connection/chat/MessageSplitter.h"
#include "peers/http/server/HttpPeer.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "wire/msg.pb.h"

#include <algorithm>

namespace {

// Writes down each delegate call so that a test can wait for a list to grow and then compare its
// content.
struct ChatScreen : IMMsgProxyDelegate {
    std::vector<std::pair<int32_t, int64_t>> replies;  // msgSeq, code
    std::vector<std::string> timedOut;                 // msgid of the row
    std::vector<std::string> uploaded, failed;
    std::vector<int32_t> clock;
    std::vector<int64_t> progress;
    // Copies the number at the time of the call, because the item's progressNum changes
    // afterwards, to -1 or -2 at the end.
    void uploadFileProgress(const std::shared_ptr<ChatUploadItem>& item) override { progress.push_back(item->progressNum); }
    void imMsgProxyDelegateGetMsgSendTmpResp(const IMMsgSendTmpResp& r, int32_t seq) override {
        replies.push_back({seq, r.retCode});
    }
    // Dereferences the id, so the row reported as timed out must have one.
    void senMsgTimeOut(IMMsgProxy&, const IMDBMsgLogObject& row) override { timedOut.push_back(*row.msgid); }
    void uploadFileSuccess(const std::shared_ptr<ChatUploadItem>& item) override { uploaded.push_back(item->fileName); }
    void uploadFileFail(const std::shared_ptr<ChatUploadItem>& item, const HttpError&) override {
        failed.push_back(item->fileName);
    }
    void returnCurSystemTimeWithModel(const std::shared_ptr<ChatUploadItem>& item) override {
        clock.push_back(item->msg_timestamp);
    }
};

// The smallest item that can be uploaded and sent: it supplies the message text built from the
// file name. The voice test uses it too, as the text is not looked at there.
struct Picture : ChatUploadItem {
    std::string createMsgXml() const override { return "<msg n=\"me\"><capimg s=\"" + fileName + ".jpg\"/></msg>"; }
};

// Returns a query value as it was sent, without percent-decoding. Both an absent key and an empty
// value give "".
std::string query(const std::string& target, const std::string& key) {
    auto q = target.find('?');
    std::string rest = q == std::string::npos ? "" : target.substr(q + 1);
    // The "=" belongs to the prefix and the match starts at the head of a pair, so asking for "s"
    // does not find "sid=500".
    std::string prefix = key + "=";
    size_t at = 0;
    while (at < rest.size()) {
        size_t amp = rest.find('&', at);
        std::string pair = rest.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        if (pair.rfind(prefix, 0) == 0) return pair.substr(prefix.size());
        // The last pair has no "&" behind it; stopping here keeps at from being computed from
        // npos.
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return "";
}

}  // namespace

class ChatProxyTest : public ConnectionTest {
protected:
    // The HTTP peer must be running before the hosts can point at it, since its address holds the
    // port. The delegate is set before the connection opens, so no callback is lost. User 500 is
    // the sender in the tests below.
    void SetUp() override {
        ConnectionTest::SetUp();
        ASSERT_GT(http_.start(), 0);
        ServiceHosts::shared().pointAllAt(http_.baseUrl());
        login(500);
        proxy_ = IMMsgProxy::create();
        screen_ = std::make_shared<ChatScreen>();
        proxy_->delegate = screen_;
        ASSERT_TRUE(connectToPeer());
    }
    // The proxy goes before the peers it talks to, so it is not left working against a stopped
    // server.
    void TearDown() override {
        proxy_.reset();
        http_.stop();
        ConnectionTest::TearDown();
    }

    // A pending message as the chat screen stores it before sending.
    void storePending(const std::string& partner, int64_t msgid) {
        // Stored as an outgoing row under the same id that is later sent; the time-out or upload
        // failure finds the row by it. A failed ASSERT here leaves only this helper, not the
        // calling test.
        IMDBMsgLogObject row;
        row.uid = partner;
        row.msgid = std::to_string(msgid);
        row.content = "<msg/>";
        row.isrecrived = false;
        ASSERT_TRUE(IMPrivateDatabaseManageObject::create()->msgLogProxy->addMsgLog(row));
    }
    // Read straight from the table. -100 stands for a missing row, so it cannot be taken for the
    // failure status 1.
    int64_t sendStatus(int64_t msgid) {
        auto db = IMPrivateDatabaseManageObject::create();
        auto rs = db->msgLogProxy->executeQuery("SELECT send_status FROM cloudMsgLog WHERE msgid = ?",
                                                fd::Value::array({std::to_string(msgid)}));
        if (!rs || !rs->next()) return -100;
        return rs->longLongIntForColumn("send_status");
    }

    peer::HttpPeer http_;
    std::shared_ptr<IMMsgProxy> proxy_;
    std::shared_ptr<ChatScreen> screen_;
};

// The id is a time in milliseconds and the packet's time is that value in whole seconds, rounded
// down: 999 gives 0, 1000 gives 1 and 1700000000999 gives 1700000000.
TEST_F(ChatProxyTest, SentMessageCarriesTimeFromItsIdAndTheReplyFindsThePendingMessage) {
    const struct {
        uint64_t msgId;
        uint64_t time;
    } cases[] = {{999, 0}, {1000, 1}, {1700000000999, 1700000000}};
    int32_t position = 0;
    // Sent without waiting in between, so three messages are pending at once and the replies have
    // to be told apart. The positions 0, 1 and 2 come back with them.
    for (const auto& c : cases) proxy_->sendMsg(500, 600, "<msg/>", c.msgId, position++, 0);
    ASSERT_TRUE(waitFor([&] { return screen_->replies.size() == 3; }));
    auto sent = peer_.packetsOf("msg", "send_tmp");
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        CMsgPBContent body;
        ASSERT_TRUE(body.ParseFromString(sent[i].envelope.protocol_content()));
        EXPECT_EQ(body.msg_id(), cases[i].msgId);
        EXPECT_EQ(body.time(), cases[i].time);
        EXPECT_EQ(body.msg_type(), 1u);
        EXPECT_EQ(screen_->replies[i], (std::pair<int32_t, int64_t>{static_cast<int32_t>(i), 0}));
    }
}

TEST_F(ChatProxyTest, AnyReplyIsAcceptanceOnlyATimeOutMarksTheMessageFailedAndALateReplyStillFindsIt) {
    // A reply, whatever its code (a real server answers 200000), accepts the message: the row
    // keeps the status it was stored with.
    const int64_t codes[] = {200000, 0, 5};
    // Raised after each code, so each round has a row of its own and cannot inherit a status from
    // the one before.
    int64_t msgid = 1700000000001;
    for (int64_t code : codes) {
        SCOPED_TRACE(code);
        storePending("600", msgid);
        const int64_t before = sendStatus(msgid);
        peer_.setSendTmpCode(code);
        // Replies add up over the rounds, so the wait is for one more than before and not for a
        // fixed count.
        const size_t replies = screen_->replies.size();
        proxy_->sendMsg(500, 600, "<msg/>", static_cast<uint64_t>(msgid), 3, 1);
        ASSERT_TRUE(waitFor([&] { return screen_->replies.size() == replies + 1; }));
        EXPECT_EQ(screen_->replies.back(), (std::pair<int32_t, int64_t>{3, code}));
        EXPECT_EQ(sendStatus(msgid), before);
        // Comparing with the earlier status alone would also pass if the row had been stored as
        // failed; this rules that out.
        EXPECT_NE(sendStatus(msgid), 1);
        ++msgid;
    }

    storePending("600", 1700000000009);
    peer_.setSilent(true);
    // The returned number is the packet's own sequence, kept for the late answer below. The
    // screen's number for the same message is 4.
    int32_t seq = proxy_->sendMsg(500, 600, "<msg/>", 1700000000009, 4, 1);
    // The fourth packet, after the three above, must have arrived before the clock moves.
    // Otherwise the time-out could be tested on a message that never left.
    ASSERT_TRUE(waitFor([&] { return peer_.packetsOf("msg", "send_tmp").size() == 4; }));
    clock_->advance(6.0);
    EXPECT_EQ(screen_->timedOut, std::vector<std::string>{"1700000000009"});
    EXPECT_EQ(sendStatus(1700000000009), 1);
    EXPECT_EQ(peer_.packetsOf("msg", "send_tmp").size(), 4u);  // never resent

    // The server's answer comes after all: it reaches the screen under the screen's number.
    CProtocolServerResp late;
    late.set_cmd("msg");
    late.set_sub_cmd("send_tmp");
    // Same sequence as the message that timed out. The proxy must therefore keep its link from
    // packet to screen number beyond the time-out, or the answer could not be delivered as 4.
    late.set_seq(static_cast<uint32_t>(seq));
    late.set_type(PACK_TYPE_REPLY);
    peer_.pushEnvelope(late, 2);
    ASSERT_TRUE(waitFor([&] { return screen_->replies.size() == 4; }));
    EXPECT_EQ(screen_->replies[3].first, 4);
}

TEST_F(ChatProxyTest, PictureIsUploadedThenSentAndEachUploadMarksItsOwnMessage) {
    http_.on("POST", "/upload", peer::HttpReply::text("ok"));
    std::vector<std::shared_ptr<Picture>> pictures;
    // The cache folder has to exist before a file can be saved into it.
    ASSERT_EQ(IMLocalFileManager::imCreateCacheFilesRootPath(), IMLocalFileManager::kSuccess);
    // Chat file names are content digests (32 hex digits).
    const std::string abc(32, 'A'), def(32, 'D');
    // The second upload starts without waiting for the first, so the proxy has to keep two items
    // apart. Ids and sequence numbers differ to show a mix-up.
    for (std::string name : {abc, def}) {
        ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(std::string(200, 'p'), name + ".jpg"), IMLocalFileManager::kSuccess);
        auto item = std::make_shared<Picture>();
        item->contentType = 3;
        item->fileName = name;
        item->userId = "600";
        item->msgId = name == abc ? "1700000000010" : "1700000000011";
        item->msgSeq = name == abc ? 7 : 8;
        pictures.push_back(item);
        proxy_->upLoadFileWithUIMsgModel(item);
    }
    ASSERT_TRUE(waitFor([&] { return screen_->uploaded.size() == 2 && peer_.packetsOf("msg", "send_tmp").size() == 2; }));
    // -1 is the final value after success; a failed upload ends at -2.
    for (auto& item : pictures) EXPECT_EQ(item->progressNum, -1) << item->fileName;

    auto uploads = http_.requestsTo("/upload");
    ASSERT_EQ(uploads.size(), 2u);
    std::vector<std::string> md5s;
    // Uploads may arrive in either order. Each request is therefore checked for agreement within
    // itself, name against md5, and the digests are sorted before they are compared. The length
    // 200 is the size of the saved file.
    for (auto& u : uploads) {
        md5s.push_back(query(u.target, "md5"));
        EXPECT_EQ(query(u.target, "name"), query(u.target, "md5") + ".jpg");
        EXPECT_EQ(query(u.target, "len"), "200");
        EXPECT_EQ(query(u.target, "did"), "600");
        EXPECT_EQ(query(u.target, "sid"), "500");
        EXPECT_EQ(u.body.size(), 200u);
        EXPECT_EQ(u.header("Content-Type"), "application/x-www-form-urlencoded");
    }
    std::sort(md5s.begin(), md5s.end());
    EXPECT_EQ(md5s, (std::vector<std::string>{abc, def}));
    ASSERT_TRUE(waitFor([&] { return screen_->replies.size() == 2; }));
    // Replies follow the order in which uploads finished, so they are sorted too. 7 and 8 once
    // each means that neither message took the other's number.
    std::vector<int32_t> seqs{screen_->replies[0].first, screen_->replies[1].first};
    std::sort(seqs.begin(), seqs.end());
    EXPECT_EQ(seqs, (std::vector<int32_t>{7, 8}));
}

// Type 4 goes to the voice address with a .wav name, where the pictures above use type 3. The
// server's status 500 must end in a failure report, a marked row and no packet.
TEST_F(ChatProxyTest, FailedUploadMarksTheRowAndSendsNothing) {
    http_.on("POST", "/voiceupload", peer::HttpReply::text("", "text/plain", 500));
    ASSERT_EQ(IMLocalFileManager::imCreateCacheFilesRootPath(), IMLocalFileManager::kSuccess);
    const std::string v1(32, '1');
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData("voice", v1 + ".wav"), IMLocalFileManager::kSuccess);
    // Same id as the item below, so the failed upload has a row to mark.
    storePending("600", 1700000000020);
    auto item = std::make_shared<Picture>();
    item->contentType = 4;
    item->fileName = v1;
    item->userId = "600";
    item->msgId = "1700000000020";
    proxy_->upLoadFileWithUIMsgModel(item);
    ASSERT_TRUE(waitFor([&] { return screen_->failed.size() == 1; }));
    EXPECT_EQ(item->progressNum, -2);
    EXPECT_EQ(sendStatus(1700000000020), 1);
    auto uploads = http_.requestsTo("/voiceupload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(query(uploads[0].target, "vtp"), "3");
    EXPECT_EQ(query(uploads[0].target, "name"), v1 + ".wav");
    // The body is the bare file content, although the header names the form type.
    EXPECT_EQ(uploads[0].body, "voice");
    EXPECT_EQ(uploads[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The condition is never true, so this just runs the loop for 0.05 s. A packet sent by mistake
    // would need that time to reach the peer, and checking at once would miss it.
    fd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_TRUE(peer_.packetsOf("msg", "send_tmp").empty());
}

TEST_F(ChatProxyTest, UnfinishedPictureUploadIsReportedEveryOneAndAHalfSeconds) {
    peer::HttpReply held = peer::HttpReply::text("ok");
    // The peer takes the request but keeps back the answer, which holds the upload in its
    // unfinished state until releaseHeld.
    held.hold = true;
    http_.on("POST", "/upload", held);
    ASSERT_EQ(IMLocalFileManager::imCreateCacheFilesRootPath(), IMLocalFileManager::kSuccess);
    const std::string big(32, 'B');
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(std::string(4000, 'p'), big + ".jpg"), IMLocalFileManager::kSuccess);
    auto item = std::make_shared<Picture>();
    item->contentType = 3;
    item->fileName = big;
    item->userId = "600";
    item->msgId = "1700000000030";
    proxy_->upLoadFileWithUIMsgModel(item);
    // Every byte is written while the reply is held: progress stops at 99.
    ASSERT_TRUE(waitFor([&] { return item->progressNum == 99 && http_.requestCount() == 1; }));
    // The item in progress is the one that the periodic report will name.
    EXPECT_EQ(proxy_->curMsgModel, item);
    // Exactly one period, hence one report, with the 99 reached above.
    clock_->advance(1.5);
    EXPECT_EQ(screen_->progress, std::vector<int64_t>{99});
    http_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return screen_->uploaded.size() == 1; }));
    EXPECT_EQ(item->progressNum, -1);
    // Two further periods pass without a new report, so reporting has stopped with the upload.
    clock_->advance(3.0);
    EXPECT_EQ(screen_->progress.size(), 1u);
}

// The server answers in milliseconds and the item holds whole seconds: 1999 becomes 1, cut off and
// not rounded to 2.
TEST_F(ChatProxyTest, ServerClockGoesIntoTheModel) {
    http_.on("GET", "/comm/gettime", peer::HttpReply::json(R"({"respData":{"servertime":1999}})"));
    auto item = std::make_shared<Picture>();
    proxy_->getSystemTimeWithModel(item);
    ASSERT_TRUE(waitFor([&] { return screen_->clock.size() == 1; }));
    EXPECT_EQ(screen_->clock[0], 1);
}

// Chat text that mixes words and pictures is split into one message for the text and one for each
// picture; an eligible card gets a text message after it.
TEST(MessageSplitterTest, SplitsTextAndPicturesAndAddsDiscountCards) {
    auto parts = MessageSplitter::spliteMsgFromXmlString(
        R"(<msg n="1"><text c="hi"/><capimg s="A"/><capimg s="B"/></msg>)");
    ASSERT_EQ(parts.size(), 3u);
    // Each part repeats the outer element with its attributes, here n="1", so it stands as a
    // message of its own.
    EXPECT_NE(parts[0].find(R"(<msg n="1"><text c="hi"/></msg>)"), std::string::npos) << parts[0];
    // A picture part gains a text element holding a line feed, which the source did not have.
    EXPECT_NE(parts[1].find(R"(<msg n="1"><capimg s="A"/><text c="&#10;"/></msg>)"), std::string::npos) << parts[1];
    EXPECT_NE(parts[2].find(R"(<capimg s="B"/>)"), std::string::npos);
    EXPECT_EQ(parts[0].rfind("<?xml", 0), 0u);

    // These come back as one part, equal to the input and without an added XML declaration:
    // pictures with no text between them, a lone text, a card whose co is -1 or absent, and input
    // that does not parse.
    const std::string unchanged[] = {
        R"(<msg n="1"><capimg s="A"/><capimg s="B"/></msg>)",
        R"(<msg n="1"><text c="only"/></msg>)",
        R"(<msg n="1"><bell><card co="-1"/></bell></msg>)",
        R"(<msg n="1"><bell><card/></bell></msg>)",
        "not xml <",
    };
    for (const auto& body : unchanged) EXPECT_EQ(MessageSplitter::spliteMsgFromXmlString(body), std::vector<std::string>{body});

    // With co="0" the card counts, unlike -1 above: the original stays first and unaltered, and a
    // second message with text follows it.
    std::string card = R"(<msg n="1"><bell><card co="0"/></bell></msg>)";
    auto withCard = MessageSplitter::spliteMsgFromXmlString(card);
    ASSERT_EQ(withCard.size(), 2u);
    EXPECT_EQ(withCard[0], card);
    EXPECT_NE(withCard[1].find("<text c="), std::string::npos);
}

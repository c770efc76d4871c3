/*
 * Gives tests a real conversation screen in a navigation stack, together with ways to seed its
 * table, answer its requests and read back what it stored. A test usually stores rows first and
 * then opens the screen, which loads them. Requests the peer was told not to answer can be
 * answered later from the recorded packet. The screen pointer is empty until a conversation is
 * opened, and opening another replaces screen, stack and root together.
 */
#pragma once

#include "ChatFixture.h"

#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/screen/IMChatViewController.h"
#include "connection/push/IMNotifyManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/misc/IMDBTFastReplyProxy.h"
#include "ui/NavigationController.h"
#include "wire/msg.pb.h"

// A conversation with the partner 600 opened in a navigation stack, over the local peers.
class ChatScreenTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // Both objects are shared by the whole process, so they are emptied here to keep one
        // test's listeners out of the next.
        IMNotifyManager::sharedInstance().resetForTesting();
        IMNotifyProxy::sharedInstance().resetForTesting();
    }

    void TearDown() override {
        // The screen and its stack go before the base class takes down what they work on.
        screen.reset();
        navigation.reset();
        IMNotifyProxy::sharedInstance().resetForTesting();
        ChatTest::TearDown();
    }

    std::shared_ptr<IMChatViewController> open(const std::string& uid = "600", int source = 0,
                                               std::any data = {}) {
        // Each call makes new parameters, controllers and models, so a second call shows what
        // reached the table and not what an earlier screen remembered.
        auto param = std::make_shared<IMChatInputParamModel>();
        param->uid = uid;
        param->account = std::string("王先生");
        param->source = source;
        param->dataObj = std::move(data);
        root = ui::make<ui::ViewController>();
        navigation = ui::make<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        screen = ui::make<IMChatViewController>();
        screen->contactObj = param;
        // Pushed without animation, so settling is enough to have the screen loaded on return.
        navigation->pushViewController(screen, false);
        ui::drive::settle();
        return screen;
    }

    // A stored row of the partner 600.
    IMDBMsgLogObject storeRow(const std::string& msgid, int32_t stamp, const std::string& text, bool received,
                              bool local = false) {
        IMDBMsgLogObject row(IMDBMsgLogObject::Empty{});
        row.uid = std::string("600");
        row.msgid = msgid;
        row.content = IMUIMessageModel::createTextMsgXmlAccount(text, "w");
        row.isrecrived = received;
        row.islocalmsg = local;
        row.postid = std::string();
        row.msg_timestamp = stamp;
        // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
        // returns one.
        EXPECT_TRUE(db()->msgLogProxy->addMsgLog(row));
        return row;
    }

    // What the screen shows, one text per row.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& e : screen->allMessagesFrame) out.push_back(e->message()->content);
        return out;
    }

    // Packets come in the order received, so index 0 is the oldest and back() the newest.
    std::vector<peer::ReceivedPacket> sends() const { return messaging_.packetsOf("msg", "send_tmp"); }
    std::vector<peer::ReceivedPacket> historyRequests() const {
        return messaging_.packetsOf("msg", "get_online_msg_new");
    }

    // A reply to a request the peer was told to leave unanswered.
    void replyTo(const peer::ReceivedPacket& request, const std::string& body, uint32_t code = 200000) {
        CProtocolServerResp resp;
        resp.set_cmd(request.envelope.cmd());
        resp.set_sub_cmd(request.envelope.sub_cmd());
        // The sequence number is what ties this answer to its request; command and sub-command are
        // copied from it as well. The recorded packet is enough, so an answer can be sent long
        // after the request.
        resp.set_seq(request.envelope.seq());
        resp.set_code(code);
        resp.set_type(PACK_TYPE_REPLY);
        resp.set_protocol_content(body);
        messaging_.pushEnvelope(resp, request.headerCmd);
    }

    void replySendTmp(const peer::ReceivedPacket& request, uint32_t stamp) {
        CMsgSendTmpResp body;
        body.set_msg_time_stamp(stamp);
        replyTo(request, body.SerializeAsString());
    }

    static CMsgPBContent sentMessage(const peer::ReceivedPacket& p) {
        CMsgPBContent m;
        m.ParseFromString(p.envelope.protocol_content());
        return m;
    }

    int64_t storedInt(const std::string& sql, const fd::Value& args = fd::Value::array()) {
        // Holds the database for as long as the result set is being read.
        auto keep = db();
        auto rs = keep->msgLogProxy->executeQuery(sql, args);
        // -100 stands for no row or a failed query, and cannot be mistaken for a count or for the
        // send states 0 and 1.
        if (!rs || !rs->next()) return -100;
        return rs->longLongIntForColumnIndex(0);
    }

    std::string storedContent(const std::string& msgid) {
        auto keep = db();
        auto rs = keep->msgLogProxy->executeQuery("SELECT content FROM cloudMsgLog WHERE msgid = ?",
                                                  fd::Value::array({msgid}));
        if (!rs || !rs->next()) return "<none>";
        return rs->stringForColumn("content").value_or("");
    }

    // The partner's contact has had its interview tip, so none is added.
    void tipAlreadyShown() {
        IMDataBaseContactObject contact;
        contact.uid = std::string("600");
        contact.account = std::string("王先生");
        contact.time_contacts = 1699900000;
        // The contact has to exist before its status can be updated.
        ASSERT_TRUE(db()->contactsProxy->addContactUser(contact));
        ASSERT_TRUE(db()->contactsProxy->updateContactInterStatusWith("600"));
    }

    void breakMessageTable() {
        // Opens the user's database file through a second connection. The trigger is part of the
        // file, so the app's own connection meets it on its next insert; updates, deletes and
        // reads go on working.
        SqliteDatabase raw(fd::AppFolders::shared().documents() + "/500");
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(raw.executeStatements(
            "CREATE TRIGGER refuse BEFORE INSERT ON cloudMsgLog BEGIN SELECT RAISE(ABORT, 'full'); END;"));
        raw.close();
    }

    void mendMessageTable() {
        SqliteDatabase raw(fd::AppFolders::shared().documents() + "/500");
        ASSERT_TRUE(raw.open());
        // Fails when the trigger is not there, so this may only follow breakMessageTable().
        ASSERT_TRUE(raw.executeStatements("DROP TRIGGER refuse;"));
        raw.close();
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<IMChatViewController> screen;
};

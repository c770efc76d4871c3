/*
 * Checks how the app's message models are turned into protobuf packets and back, with no
 * connection involved. The outgoing tests fill a model and inspect the packet it builds, using
 * has_ checks where a field must be left out or must be sent even when it is zero. The incoming
 * tests fill a packet, as a server would, and read the model made from it. The only state touched
 * outside a test's own objects is the selected industry in the memory manager singleton.
 */
#include "connection/models/ChatModels.h"
#include "connection/models/OfflineModels.h"
#include "connection/models/PushModels.h"
#include "connection/models/QueryModels.h"
#include "storage/memory/IMMemMgr.h"
#include "wire/im_base.pb.h"

#include <gtest/gtest.h>

TEST(ChatModelsTest, OutgoingMessageNormalisesTypeSourceAndTime) {
    // 0 and -5 both go out as 1, while 1 and 3 keep their value.
    const struct {
        int32_t type;
        uint32_t sentType;
    } types[] = {{0, 1}, {-5, 1}, {1, 1}, {3, 3}};
    for (const auto& c : types) {
        IMMessageModel m;
        m.msgType = c.type;
        // The model's own source type does not reach the packet: 2 is set here and 14 is sent.
        m.fromSourceType = 2;
        // The fraction is cut off, not rounded: 12.9 is sent as 12.
        m.time = 12.9;
        m.fromUid = 5;
        m.toUid = 6;
        m.msgId = 77;
        auto pb = m.msgPBContent();
        EXPECT_EQ(pb.msg_type(), c.sentType);
        EXPECT_EQ(pb.from_source_type(), 14u);
        EXPECT_EQ(pb.time(), 12u);
        EXPECT_FALSE(pb.has_msg_data());
        EXPECT_FALSE(pb.has_time32());
        EXPECT_EQ(pb.from_uid(), 5u);
        EXPECT_EQ(pb.to_uid(), 6u);
        EXPECT_EQ(pb.msg_id(), 77u);
    }
}

TEST(ChatModelsTest, IncomingTextStopsAtAZeroByteAndInvalidUtf8GivesNothing) {
    CMsgPBContent pb;
    // The explicit length of 8 keeps the zero byte and what follows it in the packet; built from
    // the bare literal, the string would already end at "hi" and the cut in the model would go
    // untested.
    pb.set_msg_data(std::string("hi\0there", 8));
    // Neither byte can occur in UTF-8.
    pb.set_to_name(std::string("\xff\xfe", 2));
    pb.set_time(1700000000);
    pb.set_time32(99);
    IMMessageModel m;
    m.objectModelWithPb(pb);
    EXPECT_EQ(m.msgData, "hi");
    EXPECT_EQ(m.to_name, "");
    EXPECT_EQ(m.time, 1700000000.0);
    EXPECT_EQ(m.time32, 99);

    IMMsgAckContentModel ack;
    // A source type of 0 must still be written, so the check is for presence; the value alone
    // would read 0 either way.
    ack.to_source_type = 0;
    EXPECT_TRUE(ack.msgAckContent().has_to_source_type());

    CMsgSendTmpResp reply;
    reply.set_msg_time_stamp(77);
    IMMsgSendTmpResp r(0, 5);
    EXPECT_EQ(r.createFromCMsgSendTmpResp(reply).msgTimeStamp, 77);
}

TEST(QueryModelsTest, UserResultsReadStatusNameAndOnlineState) {
    // Passes one user's field numbers and text values through the model, numbers included, since
    // they travel as text.
    auto result = [](std::vector<std::pair<uint32_t, std::string>> values) {
        CUserQueryResults pb;
        pb.set_uid(42);
        for (auto& [field, value] : values) {
            auto* v = pb.add_field_results();
            v->set_field(field);
            v->set_info_value(value);
        }
        IMUserQueryResultsModel model;
        model.objectModelWithPb(pb);
        return model;
    };
    auto li = result({{27, "2"}, {2, "Li"}});
    EXPECT_EQ(li.statusNew, 2);
    EXPECT_EQ(li.showName, "Li");
    EXPECT_TRUE(li.canCheckOnLine);
    EXPECT_TRUE(li.isOnLine());
    EXPECT_FALSE(li.isWebIMOnLine());

    // Either status field is enough to make the state checkable, even when its text holds no
    // number ("abc" reads as offline); a name alone is not.
    const struct {
        std::vector<std::pair<uint32_t, std::string>> values;
        bool online, web, canCheck;
    } cases[] = {
        {{{27, "7"}}, true, true, true},
        {{{27, "4"}, {26, "0"}}, false, false, true},
        {{{26, "2"}}, true, false, true},
        {{{26, "abc"}}, false, false, true},
        {{{2, "x"}}, false, false, false},
    };
    for (const auto& c : cases) {
        auto m = result(c.values);
        EXPECT_EQ(m.isOnLine(), c.online);
        EXPECT_EQ(m.isWebIMOnLine(), c.web);
        EXPECT_EQ(m.canCheckOnLine, c.canCheck);
    }
    EXPECT_EQ(result({{26, "3x"}}).mobileStatus, 3);
    auto v39 = result({{39, "5"}});
    EXPECT_EQ(v39.type, 39);
    EXPECT_EQ(v39.nowValue, "5");
    EXPECT_EQ(v39.oldValue, "5");
    EXPECT_EQ(IMUserQueryResultsModel::leadingInt("  -12ab"), -12);
    // A number too large for 32 bits stops at the largest value instead of wrapping round.
    EXPECT_EQ(IMUserQueryResultsModel::leadingInt("99999999999"), 2147483647);

    IMSelectUserInfoRespModel empty;
    empty.objectModelWithPb(CUserQueryResp());
    EXPECT_TRUE(empty.user_results.empty());
}

TEST(QueryModelsTest, RequestsCarryTheirFields) {
    // The request takes its industry from this singleton, not from the model, so the value is put
    // back to 0 below for the tests that follow.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    IMTesselTeamReqModel team;
    // The 9 is not sent: the packet carries 1.
    team.messagetype = 9;
    auto t = team.tesselTeamReq();
    EXPECT_EQ(t.message_type(), 1u);
    EXPECT_EQ(t.industry_id(), 4u);
    EXPECT_EQ(team.seq, 0);
    IMMemMgr::sharedInstance().userSelectedIndustryId = 0;

    IMCMsgGetOnlineNewReq history;
    history.toUid = 8;
    history.msgCount = 10;
    history.startTimeStamp = 100;
    auto h = history.cMsgGetOnlineNewReqPbContent();
    EXPECT_TRUE(h.has_to_uid() && h.has_msg_count() && h.has_start_time_stamp());
    EXPECT_EQ(h.msg_time_msg_id_size(), 0);

    // Status and message id are written though only uid was set, while the unset texts are left
    // out.
    IMUserLastContactInfoModel contact;
    contact.uid = 3;
    auto c = contact.contactInfoPbContent();
    EXPECT_TRUE(c.has_uid() && c.has_status() && c.has_msgid());
    EXPECT_FALSE(c.has_account() || c.has_nickname() || c.has_msgcontent());

    IMOfflineMsgReqModel page;
    page.start_time = 11;
    page.start_id = 12;
    auto p = page.offlineMsgReq();
    EXPECT_EQ(p.start_time(), 11u);
    EXPECT_EQ(p.start_id(), 12u);
    // The page model sets neither of these: one stays off the wire and the other goes out as 5.
    EXPECT_FALSE(p.has_field_3());
    EXPECT_EQ(p.field_4(), 5u);
}

TEST(OfflineModelsTest, PageKeepsKnownPacketsInOrderWithinTheirStatedLength) {
    auto entry = [](const std::string& sub, const std::string& body) {
        CProtocolServerResp env;
        env.set_cmd(sub == "remind_notify" ? "web" : "msg");
        env.set_sub_cmd(sub);
        env.set_type(PACK_TYPE_PUSH);
        env.set_protocol_content(body);
        return env.SerializeAsString();
    };
    CMsgPBContent chat;
    chat.set_msg_id(5);
    chat.set_msg_data("<msg/>");
    CPushMsgPBContent system;
    system.set_msg_id(6);
    CMsgGetOfflineMsgResp pb;
    pb.set_last_msg_time(100);
    pb.set_last_msg_id(200);
    // Four packets go in and three come out: the "ack" is dropped and the rest keep their order.
    for (auto& [sub, body] : std::vector<std::pair<std::string, std::string>>{
             {"notify", chat.SerializeAsString()},
             {"ack", ""},
             {"push_notify", system.SerializeAsString()},
             {"remind_notify", chat.SerializeAsString()}}) {
        auto* data = pb.add_msgs();
        std::string bytes = entry(sub, body);
        data->set_msg_len(static_cast<uint32_t>(bytes.size()) + 100);  // a length beyond the bytes present
        data->set_msg_body(bytes);
    }
    auto model = IMOfflineMsgRespModel::createFromCStatisOfflineMsgResp(pb);
    EXPECT_EQ(model.last_msg_time, 100);
    EXPECT_EQ(model.last_msg_id, 200);
    ASSERT_EQ(model.msgs.size(), 3u);
    EXPECT_EQ(model.msgs[0].sub_cmd, "notify");
    // std::get throws when the variant holds another type, so this also proves which model the
    // sub-command selected.
    EXPECT_EQ(std::get<IMMessageModel>(model.msgs[0].msgModel).msgId, 5);
    EXPECT_EQ(model.msgs[1].sub_cmd, "push_notify");
    EXPECT_EQ(std::get<IMPushMessageModel>(model.msgs[1].msgModel).msgId, 6);
    EXPECT_EQ(model.msgs[2].sub_cmd, "remind_notify");
    EXPECT_EQ(std::get<IMMessageModel>(model.msgs[2].msgModel).msgData, "<msg/>");
    for (auto& m : model.msgs) EXPECT_TRUE(m.complete);
}

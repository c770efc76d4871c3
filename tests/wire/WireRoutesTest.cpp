/*
 * Checks the table that maps a command, sub-command and direction to a body class, and the
 * decoding that relies on it. Tests wrap a body in a response envelope and pass it to
 * WireRoutes::decode, which returns a variant body and a completeness flag. The variant holds a
 * parsed message, WireUnread for a known pair whose body is not read, or monostate for a pair with
 * no route. Damage in the body or in the surrounding envelope must clear the flag.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/Log.h"

#include "WireSchema.h"
#include "wire/WireRoutes.h"

using wirebytes::fromHex;

namespace {

// Stays a message object instead of bytes, so tests can decode it directly or serialize it and
// damage the result first.
CProtocolServerResp envelope(EConstPackTypes type, const std::string& cmd, const std::string& subCmd,
                             const std::string& body) {
    CProtocolServerResp resp;
    resp.set_cmd(cmd);
    resp.set_sub_cmd(subCmd);
    resp.set_type(type);
    resp.set_protocol_content(body);
    return resp;
}

// Turns the variant's current alternative into a word, so one table of strings can cover messages
// and both special cases.
std::string typeNameOf(const WireBody& body) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            // The checks must be if constexpr: the lambda is compiled for each alternative, and
            // monostate has no GetTypeName to call.
            if constexpr (std::is_same_v<T, std::monostate>)
                return "none";
            else if constexpr (std::is_same_v<T, WireUnread>)
                return "unread";
            else
                return value.GetTypeName();
        },
        body);
}

}  // namespace

TEST(WireRoutes, TablePairsAreUniqueAndNameRealMessages) {
    std::set<std::string> names;
    for (const WireClass& wireClass : WireSchema::classes())
        names.insert(wireClass.name);
    // Direction is part of the key, so the same command pair could appear once in each direction
    // without counting as a duplicate.
    std::set<std::tuple<std::string_view, std::string_view, WireDirection>> seen;
    for (const WireRoute& route : WireRoutes::all()) {
        EXPECT_TRUE(seen.insert({route.cmd, route.subCmd, route.direction}).second) << route.subCmd;
        // An empty class name is allowed for a route; a name that is given must belong to a real
        // class.
        if (!route.body.empty()) {
            EXPECT_TRUE(names.count(std::string(route.body))) << route.body;
        }
        if (!route.replyBody.empty()) {
            EXPECT_TRUE(names.count(std::string(route.replyBody))) << route.replyBody;
        }
        // Nothing answers a push, so such a route may not name a reply class.
        if (route.direction == WireDirection::Push) {
            EXPECT_TRUE(route.replyBody.empty());
        }
    }
    // Adding a route means raising this count, and its pair should then also join the cases in the
    // next test.
    EXPECT_EQ(WireRoutes::all().size(), 18u);
}

// Every reply and push the app reads comes out as the class its pair names.
TEST(WireRoutes, ReceivedBodiesAreReadByTheirPair) {
    struct Case {
        EConstPackTypes type;
        const char* cmd;
        const char* subCmd;
        const char* expected;
    };
    // The first 18 rows, 12 replies and 6 pushes, are as many as the table has routes. The rest
    // must find no route, which shows that direction matters and not just the pair.
    const Case cases[] = {
        {PACK_TYPE_REPLY, "user", "login", "CUserLoginResp"},
        {PACK_TYPE_REPLY, "msg", "send_tmp", "CMsgSendTmpResp"},
        {PACK_TYPE_REPLY, "msg", "ack", "unread"},
        {PACK_TYPE_REPLY, "msg", "ack_tmp", "unread"},
        {PACK_TYPE_REPLY, "msg", "get_offline_msg", "CMsgGetOfflineMsgResp"},
        {PACK_TYPE_REPLY, "msg", "get_online_msg_new", "CMsgGetOnlineNewResp"},
        {PACK_TYPE_REPLY, "user", "query", "CUserQueryResp"},
        {PACK_TYPE_REPLY, "user", "last_contacts", "CUserLastContactsResp"},
        {PACK_TYPE_REPLY, "vip", "get_recommend_count", "CGetRecommendCountResp"},
        {PACK_TYPE_REPLY, "statis", "tessel", "CStatisTessQueryResp"},
        {PACK_TYPE_REPLY, "user", "get_userstate", "CGetUserStateResp"},
        {PACK_TYPE_REPLY, "user", "get_broker", "unread"},
        {PACK_TYPE_PUSH, "msg", "notify", "CMsgPBContent"},
        {PACK_TYPE_PUSH, "msg", "tmp_notify", "CMsgPBContent"},
        {PACK_TYPE_PUSH, "msg", "ack_tmp_notify", "CMsgAckContent"},
        {PACK_TYPE_PUSH, "msg", "push_notify", "CPushMsgPBContent"},
        {PACK_TYPE_PUSH, "web", "remind_notify", "CWebRemindContent"},
        {PACK_TYPE_PUSH, "user", "kickout", "unread"},
        // A push under a request's pair, a reply under a push's pair, pairs nobody uses.
        {PACK_TYPE_PUSH, "user", "login", "none"},
        {PACK_TYPE_REPLY, "msg", "notify", "none"},
        {PACK_TYPE_PUSH, "msg", "remind_notify", "none"},
        {PACK_TYPE_REPLY, "vip", "get_vip_info", "none"},
        {PACK_TYPE_OTHER, "msg", "notify", "none"},
    };
    for (const Case& c : cases) {
        WireDecodedBody decoded = WireRoutes::decode(envelope(c.type, c.cmd, c.subCmd, ""));
        // An empty body parses as any of these messages, and having no route is not damage, so
        // complete stays true in each row.
        EXPECT_TRUE(decoded.complete);
        EXPECT_EQ(typeNameOf(decoded.body), c.expected) << c.cmd << "/" << c.subCmd;
    }
}

TEST(WireRoutes, ChatPushFieldsArrive) {
    CMsgPBContent chat;
    chat.set_from_uid(7);
    chat.set_to_uid(9);
    chat.set_msg_id(5);
    chat.set_from_source_type(14);
    chat.set_msg_data("<msg/>");
    WireDecodedBody decoded =
        WireRoutes::decode(envelope(PACK_TYPE_PUSH, "msg", "notify", chat.SerializeAsString()));
    ASSERT_TRUE(decoded.complete);
    const auto& got = std::get<CMsgPBContent>(decoded.body);
    EXPECT_EQ(got.from_uid(), 7u);
    EXPECT_EQ(got.msg_id(), 5u);
    EXPECT_EQ(got.msg_data(), "<msg/>");
}

// A damaged chat body is reported, so it is neither acknowledged nor stored and the server
// delivers it again; what was read before the fault is still there.
TEST(WireRoutes, DamagedBodyIsReportedWithWhatWasRead) {
    for (const char* subCmd : {"notify", "tmp_notify"}) {
        // The bytes set field 1 to 7 and field 2 to 9, then open field 5 with a length of 16 and
        // supply a single byte. Both uids come before the fault and can be read.
        WireDecodedBody decoded =
            WireRoutes::decode(envelope(PACK_TYPE_PUSH, "msg", subCmd, fromHex("08 07 10 09 2A 10 3C")));
        EXPECT_FALSE(decoded.complete) << subCmd;
        EXPECT_EQ(std::get<CMsgPBContent>(decoded.body).to_uid(), 9u);
    }
}

TEST(WireRoutes, DamagedChatBodyIsLogged) {
    std::vector<std::string> lines;
    fd::Log::setEnabled(true);
    // The sink captures a local vector by reference, so it has to be removed before the test
    // returns.
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    WireRoutes::decode(envelope(PACK_TYPE_PUSH, "msg", "notify", fromHex("08 07 2A 10 3C")));
    // A whole body must log nothing, which is why exactly one line is expected from the two calls.
    WireRoutes::decode(envelope(PACK_TYPE_PUSH, "msg", "notify", fromHex("08 07")));
    // The logger is reset before the assertions, because a failing ASSERT returns at once and
    // would leave the sink pointing at a dead vector.
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged CMsgPBContent body under msg/notify"), std::string::npos) << lines[0];
}

TEST(WireRoutes, BodyOfADamagedEnvelopeCountsAsDamaged) {
    CProtocolServerResp resp = envelope(PACK_TYPE_PUSH, "msg", "notify", fromHex("08 07"));
    // The byte 58 is a tag for field 11 as a varint, with no value after it. The envelope parse
    // fails there, after the body has been read in full.
    std::string bytes = resp.SerializeAsString() + fromHex("58");  // cut short after the body
    auto read = WireEnvelope::readResponse(bytes);
    ASSERT_FALSE(read.complete);
    // Passing the whole read result carries the envelope's flag along; passing only the message
    // loses it, as the next line shows.
    EXPECT_FALSE(WireRoutes::decode(read).complete);
    EXPECT_TRUE(WireRoutes::decode(read.message).complete) << "the message alone looks whole";
}

TEST(WireRoutes, DecodeAsUnknownNameGivesNothing) {
    // A class name the decoder does not handle gives an empty variant instead of an exception.
    WireDecodedBody decoded = WireRoutes::decodeAs("CGetVipInfoResp", "");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decoded.body));
}

/*
 * Checks how client requests are built and how server responses are read and classified. Requests
 * are compared field by field, as exact bytes, and after a parse back. Responses go through
 * readResponse, whose result pairs the message with a flag for a complete parse, and kindOf then
 * sorts the message by its type field.
 */
#include <gtest/gtest.h>

#include "WireSchema.h"
#include "wire/WireEnvelope.h"

using wirebytes::fromHex;
using wirebytes::toHex;

TEST(WireEnvelope, RequestCarriesEveryFieldAndAnEmptyBody) {
    // The sequence number is the largest uint32, so any narrowing on the way would show.
    CProtocolClientReq req = WireEnvelope::request("user", "last_contacts", 0, 4294967295u, "");
    EXPECT_EQ(req.cmd(), "user");
    EXPECT_EQ(req.sub_cmd(), "last_contacts");
    EXPECT_EQ(req.version(), "1.0");
    EXPECT_TRUE(req.has_uid()) << "a zero uid is still sent";
    EXPECT_EQ(req.seq(), 4294967295u);
    EXPECT_EQ(req.source_type(), 14u);
    EXPECT_TRUE(req.has_protocol_content());
    EXPECT_FALSE(req.has_source_detail());
}

TEST(WireEnvelope, LoginRequestHasNoUid) {
    CProtocolClientReq req = WireEnvelope::loginRequest(1000, std::string("\x30\x01", 2));
    EXPECT_FALSE(req.has_uid());
    // Field 4, the uid, is missing between the version (1A) and the sequence number (28). E8 07 is
    // 1000 as a varint, 0E is source type 14, and the last two bytes are the body unchanged.
    EXPECT_EQ(toHex(WireEnvelope::serialize(req)),
              "0A 04 75 73 65 72 12 05 6C 6F 67 69 6E 1A 03 31 2E 30 28 E8 07 30 0E 3A 02 30 01");
}

TEST(WireEnvelope, BodyBytesTravelUnchanged) {
    // The explicit length of 12 is needed because the body starts with a zero byte, where a plain
    // C string would end.
    std::string body("\x00\xFF\x80 not text", 12);
    CProtocolClientReq sent = WireEnvelope::request("msg", "send_tmp", 42, 7, body);
    CProtocolClientReq back;
    ASSERT_TRUE(back.ParseFromString(WireEnvelope::serialize(sent)));
    EXPECT_EQ(back.protocol_content(), body);
    EXPECT_EQ(back.uid(), 42u);
}

TEST(WireEnvelope, KindFollowsTheTypeField) {
    struct Case {
        const char* hex;
        WirePacketKind kind;
    };
    // The byte 30 is the tag of field 6, the type. A missing type is ignored, and so is 5, which
    // is outside the enum. In the last case the invalid 0 is dropped, so the earlier 3 stands and
    // the packet is still a push.
    for (const Case& c : {Case{"", WirePacketKind::Ignored}, Case{"30 01", WirePacketKind::Ignored},
                          Case{"30 02", WirePacketKind::Reply}, Case{"30 03", WirePacketKind::Push},
                          Case{"30 05", WirePacketKind::Ignored}, Case{"30 03 30 00", WirePacketKind::Push}}) {
        auto read = WireEnvelope::readResponse(fromHex(c.hex));
        EXPECT_TRUE(read.complete) << c.hex;
        EXPECT_EQ(WireEnvelope::kindOf(read.message), c.kind) << c.hex;
    }
}

TEST(WireEnvelope, ReplyFieldsAreRead) {
    CProtocolServerResp sent;
    sent.set_cmd("user");
    sent.set_sub_cmd("login");
    sent.set_seq(1000);
    sent.set_code(200000);
    sent.set_type(PACK_TYPE_REPLY);
    sent.set_protocol_content(std::string("\x08\x05", 2));
    auto read = WireEnvelope::readResponse(sent.SerializeAsString());
    ASSERT_TRUE(read.complete);
    EXPECT_EQ(read.message.code(), 200000u);
    EXPECT_EQ(read.message.seq(), 1000u);
    EXPECT_EQ(read.message.protocol_content(), std::string("\x08\x05", 2));
}

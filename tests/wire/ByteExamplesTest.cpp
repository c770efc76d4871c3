/*
 * Pins the protobuf wire format of the messages with hand-written hex, in both directions. One
 * table pairs a builder with the bytes its message must serialise to; the other pairs input bytes
 * with a check that parses them and inspects the result. Both tables run in a loop that names the
 * failing case, so a new example is normally one more table entry. Smaller tests cover type names,
 * enum validity, the size of a negative number and the nesting limit of the envelope reader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "WireSchema.h"
#include "wire/WireEnvelope.h"
#include "wire/WireRead.h"
#include "wire/im_base.pb.h"
#include "wire/msg.pb.h"
#include "wire/statis.pb.h"
#include "wire/user.pb.h"
#include "wire/vip.pb.h"
#include "wire/web.pb.h"

using wirebytes::fromHex;
using wirebytes::toHex;

namespace {

// One serialisation example. The name is more than a label: for a case without its own hex it is
// also the lookup key for the expected bytes.
struct Encoding {
    const char* what;
    std::function<std::string()> build;
    // Upper-case byte pairs with single spaces, exactly as toHex prints them, because the two are
    // compared as text. Null means the bytes are in the map of negative cases; an empty string
    // means the message must serialise to nothing.
    const char* hex;
};

// The varint of -1 in an int32 field. Protobuf sign-extends it to 64 bits and writes 7 bits a
// byte, so nine FF bytes carry 63 bits and the final 01 carries the last one. There is no space at
// either end, so callers add their own separators.
std::string ffVarint() {
    return "FF FF FF FF FF FF FF FF FF 01";
}

}  // namespace

// Messages built as the app and the protocol build them, and the exact bytes they must give.
TEST(WireBytes, BuiltMessagesGiveTheseBytes) {
    const std::vector<Encoding> cases = {
        {"empty request envelope", [] { return WireEnvelope::serialize(WireEnvelope::emptyRequest()); }, ""},
        {"recommendation-count request of user 10001, seq 1000",
         [] {
             // The module, command, user and sequence number become fields 1, 2, 4 and 5, while
             // the text 1.0 in field 3 and the 14 in field 6 are added by the envelope code. User
             // 10001 is 91 4E: 0x11 + 0x4E * 128 = 17 + 9984. The payload is an empty message, yet
             // field 7 is still written, as 3A 00.
             return WireEnvelope::serialize(WireEnvelope::request("vip", "get_recommend_count", 10001, 1000,
                                                                  CGetRecommendCountReq().SerializeAsString()));
         },
         "0A 03 76 69 70 12 13 67 65 74 5F 72 65 63 6F 6D 6D 65 6E 64 5F 63 6F 75 6E 74 1A 03 31 2E 30 20 91 4E "
         "28 E8 07 30 0E 3A 00"},
        {"reply envelope type 2",
         [] {
             CProtocolServerResp resp;
             // A tag is the field number times 8 plus the wire type, so field 6 as a varint gives
             // 0x30.
             resp.set_type(PACK_TYPE_REPLY);
             return resp.SerializeAsString();
         },
         "30 02"},
        {"service-team query, industry 0",
         [] {
             CStatisTessQueryReq req;
             req.set_message_type(1);
             // Setting a field to zero still marks it as present, so 10 00 must appear. Leaving
             // the call out would drop both bytes.
             req.set_industry_id(0);
             return req.SerializeAsString();
         },
         "08 01 10 00"},
        {"chat message with zero numbers and no text",
         [] {
             // The zeros set here are all written, while fields that are never set leave gaps in
             // the numbering: the tags go from 20 to 30 and then to 40.
             CMsgPBContent msg;
             msg.set_from_uid(0);
             msg.set_to_uid(0);
             msg.set_time(0);
             msg.set_msg_id(0);
             msg.set_msg_type(0);
             msg.set_from_source_type(0);
             return msg.SerializeAsString();
         },
         "08 00 10 00 18 00 20 00 30 00 40 00"},
        {"first offline request",
         [] {
             CMsgGetOfflineMsgReq req;
             req.set_start_time(0);
             req.set_start_id(0);
             // Tag 20 is field 4. It follows field 2 directly because nothing sets field 3.
             req.set_field_4(5);
             return req.SerializeAsString();
         },
         "08 00 10 00 20 05"},
        {"history request for an empty conversation",
         [] {
             CMsgGetOnlineNewReq req;
             req.set_to_uid(0);
             req.set_msg_count(0);
             req.set_start_time_stamp(0);
             return req.SerializeAsString();
         },
         "08 00 10 00 18 00"},
        {"history request with one held message",
         [] {
             CMsgGetOnlineNewReq req;
             req.set_to_uid(7);
             req.set_msg_count(10);
             req.set_start_time_stamp(17);
             // A string is written as its length and then its characters: 22 05, then the five
             // bytes of 17_42.
             req.add_msg_time_msg_id("17_42");
             return req.SerializeAsString();
         },
         "08 07 10 0A 18 11 22 05 31 37 5F 34 32"},
        {"SMS request, negative int32", [] {
             CMsgSmsReq req;
             // Expects the ten-byte varint from the map below, not a five-byte one, although the
             // field is 32 bits wide.
             req.set_field_4(-1);
             return req.SerializeAsString();
         }, nullptr},
        {"login request by ticket, empty token",
         [] {
             CUserLoginReq req;
             // Set first but written last, since the output follows field numbers and this is
             // field 12 (tag 62). The timeout 259200 becomes 80 E9 0F: 0 + 105 * 128 + 15 * 16384.
             req.set_ppu("t");
             req.set_session_timeout(259200);
             req.set_client_version("1");
             req.set_status(1);
             return req.SerializeAsString();
         },
         "1A 01 31 30 01 48 80 E9 0F 62 01 74"},
        {"login request with empty session",
         [] {
             CUserLoginReq req;
             // An empty string that was set is still sent, as a tag and a zero length. This
             // differs from a session that was never set, which adds no bytes.
             req.set_session("");
             return req.SerializeAsString();
         },
         "3A 00"},
        {"status query for user 5",
         [] {
             CUserQueryReq req;
             req.add_query_uids(5);
             // Codes keep the order in which they are added, not numeric order, and each gets its
             // own tag 10 because the list is not packed.
             for (uint32_t code : {26u, 27u, 2u})
                 req.add_query_fields(code);
             req.set_query_type(2);
             return req.SerializeAsString();
         },
         "08 05 10 1A 10 1B 10 02 18 02"},
        {"status query for users 5 and 300",
         [] {
             CUserQueryReq req;
             req.add_query_uids(5);
             // 300 needs two bytes: 0x2C + 2 * 128 gives AC 02. The repeated tag 08 shows that the
             // user ids are not packed either.
             req.add_query_uids(300);
             for (uint32_t code : {26u, 27u, 2u})
                 req.add_query_fields(code);
             req.set_query_type(2);
             return req.SerializeAsString();
         },
         "08 05 08 AC 02 10 1A 10 1B 10 02 18 02"},
        {"new HTTP request message", [] { return CUserHttpRequestReq().SerializeAsString(); }, ""},
        {"HTTP request with method 2",
         [] {
             CUserHttpRequestReq req;
             // An enum travels as a plain varint of its number.
             req.set_method(HTTP_REQUEST_METHOD_2);
             return req.SerializeAsString();
         },
         "10 02"},
        {"last contacts page 1 of 100",
         [] {
             CUserLastContactsReq req;
             req.set_pagenum(1);
             req.set_pagesize(100);
             return req.SerializeAsString();
         },
         "08 01 10 64"},
        {"last contacts page 0 of 0",
         [] {
             CUserLastContactsReq req;
             req.set_pagenum(0);
             req.set_pagesize(0);
             return req.SerializeAsString();
         },
         "08 00 10 00"},
        {"post information field 16",
         [] {
             CUserPostInfoReq req;
             // Field 16 is the first whose tag needs two bytes: 16 * 8 + 2 = 130, which is written
             // 82 01.
             req.set_field_16("a");
             return req.SerializeAsString();
         },
         "82 01 01 61"},
        {"add-data request without its record", [] { return CUserAddDataReq().SerializeAsString(); }, ""},
        {"recommendation counts 3 and 300",
         [] {
             CGetRecommendCountResp resp;
             // Small and larger counts side by side: 3 fits in one byte, 300 takes AC 02.
             resp.set_remind_count(3);
             resp.set_recommend_count(300);
             return resp.SerializeAsString();
         },
         "08 03 10 AC 02"},
        {"VIP information with element -1",
         [] {
             CVipInfo info;
             // A negative element of a repeated field takes the same ten bytes as a negative
             // single field.
             info.add_field_4(-1);
             return info.SerializeAsString();
         },
         nullptr},
        {"two VIP entries before field 2",
         [] {
             CGetVipInfoResp resp;
             // Field 2 is set before the entries to show that call order does not matter across
             // fields. Both entries come out first, in the order they were added.
             resp.set_field_2("z");
             resp.add_field_1()->set_field_1(1);
             resp.add_field_1()->set_field_1(2);
             return resp.SerializeAsString();
         },
         "0A 02 08 01 0A 02 08 02 12 01 7A"},
        {"nearby dictionary at 1.5",
         [] {
             CGetNearDicReq req;
             // A double is eight bytes with the lowest first, so 1.5 (0x3FF8000000000000) ends in
             // F8 3F. Tag 09 is field 1 with the fixed 64-bit wire type.
             req.set_field_1(1.5);
             return req.SerializeAsString();
         },
         "09 00 00 00 00 00 00 F8 3F"},
        {"unit parameter fields 9, 10 and 11",
         [] {
             CUnitParam param;
             // Fields are filled from 11 down to 9 and must come out from 9 up to 11. The element
             // of field 10 added last stays empty but still gives 52 00, after the one holding r.
             param.add_field_11()->set_field_1(1);
             param.add_field_10()->set_field_1("r");
             param.set_field_9("n");
             param.add_field_10();
             return param.SerializeAsString();
         },
         "4A 01 6E 52 03 0A 01 72 52 00 5A 02 08 01"},
        {"unit parameter -1 in fields 1, 2, 7 and the largest field 5",
         [] {
             CUnitParam param;
             param.set_field_1(-1);
             param.set_field_2(-1);
             // The largest unsigned 32-bit value is not sign-extended, so it takes five bytes, FF
             // FF FF FF 0F, while each -1 around it takes ten.
             param.set_field_5(0xFFFFFFFF);
             param.set_field_7(-1);
             return param.SerializeAsString();
         },
         nullptr},
        {"empty element of the unit parameter reply",
         [] {
             CVipGetUnitParamResp resp;
             resp.add_field_1();
             return resp.SerializeAsString();
         },
         "0A 00"},
        {"post list tags 16 and 17",
         [] {
             CPostInfo info;
             info.set_field_16("");
             info.set_field_17("");
             return info.SerializeAsString();
         },
         "82 01 00 8A 01 00"},
        {"real-estate post two-byte tags",
         [] {
             CFangChanPostInfo info;
             // Every tag from 16 to 23 takes two bytes here. The false flag, the empty strings and
             // the empty element are all present, so none of them may be left out of the output.
             info.set_field_16(true);
             info.set_field_17(false);
             info.set_field_18(true);
             info.add_field_19("");
             info.add_field_20();
             info.set_field_21("");
             info.set_field_22("");
             info.set_field_23("");
             return info.SerializeAsString();
         },
         "80 01 01 88 01 00 90 01 01 9A 01 00 A2 01 00 AA 01 00 B2 01 00 BA 01 00"},
        {"post ids past 32 bits",
         [] {
             CGetFangChanPostInfoReq req;
             // 2^32 does not fit in 32 bits, so a narrower id type would lose it. The four 80
             // bytes stand for 28 zero bits, and the closing 10 adds 16 * 2^28.
             req.add_field_1(4294967296ull);
             return req.SerializeAsString();
         },
         "08 80 80 80 80 10"},
        {"post information flag true",
         [] {
             CGetFangChanPostInfoReq req;
             req.set_field_2(true);
             return req.SerializeAsString();
         },
         "10 01"},
        {"post information flag false is still written",
         [] {
             CGetFangChanPostInfoReq req;
             // False equals the value an unset flag reads as, but the explicit set makes it
             // present, so the peer can tell the two apart.
             req.set_field_2(false);
             return req.SerializeAsString();
         },
         "10 00"},
        {"account balance types 1, 3, 2",
         [] {
             CGetAccountBalanceReq req;
             // The types are deliberately out of numeric order, to show that the list is written
             // as added and not sorted.
             for (auto type : {ACCOUNT_BALANCE_TYPE_1, ACCOUNT_BALANCE_TYPE_3, ACCOUNT_BALANCE_TYPE_2})
                 req.add_field_1(type);
             return req.SerializeAsString();
         },
         "08 01 08 03 08 02"},
        {"new account balance reply", [] { return CGetAccountBalanceResp().SerializeAsString(); }, ""},
        {"push quota type set to its default",
         [] {
             CGetPushRemainCountReq req;
             // This value is also what the field reads as when unset. Setting it explicitly must
             // still write 08 03, as presence and not the value decides.
             req.set_field_1(WLT_TYPE_3);
             return req.SerializeAsString();
         },
         "08 03"},
        {"parameter value reply with two elements",
         [] {
             CGetSubordinateParamValueResp resp;
             resp.add_field_1()->set_field_3("a");
             resp.add_field_1();
             return resp.SerializeAsString();
         },
         "0A 03 1A 01 61 0A 00"},
        {"campaign entry: fields 1, 8, two cities, 10",
         [] {
             CGetCpcEntryResp resp;
             // Filled from the highest field to the lowest, while the bytes run from field 1 to
             // field 10. The second element of field 9 is empty and appears as 4A 00.
             resp.set_field_10(10);
             resp.add_field_9()->set_field_3(1);
             resp.add_field_9();
             resp.set_field_8(8);
             // 2^40 takes six bytes: five 80 bytes cover 35 zero bits, and 20 adds 32 * 2^35.
             resp.set_field_1(int64_t{1} << 40);
             return resp.SerializeAsString();
         },
         "08 80 80 80 80 80 20 40 08 4A 02 18 01 4A 00 50 0A"},
        {"city -1", [] {
             CCpcCityInfo city;
             city.set_field_1(-1);
             return city.SerializeAsString();
         }, nullptr},
        {"security code type set to 1",
         [] {
             CGetSecurityCodeReq req;
             req.set_field_1(SECURITY_CODE_BIZ_TYPE_1);
             return req.SerializeAsString();
         },
         "08 01"},
        {"CRM post list with an empty element",
         [] {
             CGetCrmPostListResp resp;
             // The first element nests a string, so there are two lengths: 0A 03 for the element
             // and 0A 01 for the text inside it.
             resp.add_field_1()->set_field_1("a");
             resp.add_field_1();
             return resp.SerializeAsString();
         },
         "0A 03 0A 01 61 0A 00"},
        {"free refresh count bytes",
         [] {
             CGetFreeRefreshCountReq req;
             // The explicit length matters: built from the literal alone, the string would stop at
             // the zero byte and hold only FF.
             req.set_field_2(std::string("\xFF\x00\xFE", 3));
             return req.SerializeAsString();
         },
         "12 03 FF 00 FE"},
        {"security code reply -1", [] {
             CGetSecurityCodeResp resp;
             resp.set_field_1(-1);
             return resp.SerializeAsString();
         }, nullptr},
    };
    // The negative int32 cases: a one-byte tag and a ten-byte varint.
    const std::map<std::string, std::string> negative = {
        {"SMS request, negative int32", "20 " + ffVarint()},
        {"VIP information with element -1", "20 " + ffVarint()},
        {"unit parameter -1 in fields 1, 2, 7 and the largest field 5",
         "08 " + ffVarint() + " 10 " + ffVarint() + " 28 FF FF FF FF 0F 38 " + ffVarint()},
        {"city -1", "08 " + ffVarint()},
        {"security code reply -1", "08 " + ffVarint()},
    };
    for (const Encoding& c : cases) {
        // The lookup throws when the name is not in the map, so a case with null hex needs an
        // entry there under exactly the same text.
        std::string expected = c.hex ? c.hex : negative.at(c.what);
        EXPECT_EQ(toHex(c.build()), expected) << c.what;
    }
}

// One byte of tag plus the ten-byte varint of -1. Only the size is checked here.
TEST(WireBytes, OfflineSmsNegativeFieldTakesTenBytes) {
    CMsgOfflineSmsReq req;
    req.set_field_3(-1);
    EXPECT_EQ(req.SerializeAsString().size(), 11u);
}

// One parsing example. The check receives the raw bytes decoded from the hex and chooses the
// message type to read them as.
struct Decoding {
    const char* what;
    const char* hex;
    std::function<void(const std::string& bytes)> check;
};

// Inputs the app or the peers may send, and what the messages hold after parsing them.
TEST(WireBytes, ParsedInputsHoldThese) {
    const std::vector<Decoding> cases = {
        {"zero bytes as an envelope", "",
         [](const std::string& b) {
             // Empty input is a valid message with nothing set. The type getter then returns the
             // field's default, so only has_type shows that no type was received.
             auto read = WireEnvelope::readResponse(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.type(), PACK_TYPE_OTHER);
             EXPECT_FALSE(read.message.has_type());
             EXPECT_EQ(WireEnvelope::kindOf(read.message), WirePacketKind::Ignored);
         }},
        {"envelope type 0", "30 00",
         [](const std::string& b) {
             // 0 is not a value of this enum, so the parser leaves the field unset and the getter
             // returns the default, 1. The next case does the same with 4, above the accepted
             // numbers.
             auto read = WireEnvelope::readResponse(b);
             EXPECT_FALSE(read.message.has_type());
             EXPECT_EQ(read.message.type(), 1);
         }},
        {"envelope type 4", "30 04",
         [](const std::string& b) {
             auto read = WireEnvelope::readResponse(b);
             EXPECT_FALSE(read.message.has_type());
             EXPECT_EQ(read.message.type(), 1);
         }},
        {"envelope with unknown field 11", "0A 03 6D 73 67 58 07 20 09",
         [](const std::string& b) {
             // 58 07 is field 11 as a varint. It is skipped without an error, and the sequence
             // number after it must still be read.
             auto read = WireEnvelope::readResponse(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.cmd(), "msg");
             EXPECT_EQ(read.message.seq(), 9u);
         }},
        {"packed uint64 list", "0A 03 05 AC 02",
         [](const std::string& b) {
             // The list is normally written with a tag for each element, but a parser must also
             // take the packed form: one length of 3, then 05 and AC 02.
             auto read = readWire<CUserQueryReq>(b);
             EXPECT_TRUE(read.complete);
             ASSERT_EQ(read.message.query_uids_size(), 2);
             EXPECT_EQ(read.message.query_uids(0), 5u);
             EXPECT_EQ(read.message.query_uids(1), 300u);
         }},
        {"envelope ending in an end-group tag", "0A 03 6D 73 67 20 09 0C",
         [](const std::string& b) {
             // 0C closes a group that was never opened. The reader reports the input as incomplete
             // yet keeps the fields read before it.
             auto read = WireEnvelope::readResponse(b);
             EXPECT_FALSE(read.complete);
             EXPECT_EQ(read.message.cmd(), "msg");
             EXPECT_EQ(read.message.seq(), 9u);
             // Protobuf's own parse calls must reject the same bytes, so the failure comes from
             // the input and not from the envelope reader alone.
             CProtocolServerResp direct;
             EXPECT_FALSE(direct.ParseFromString(b));
             EXPECT_FALSE(direct.ParseFromArray(b.data(), static_cast<int>(b.size())));
         }},
        {"envelope with a zero tag inside", "0A 03 6D 73 67 00 20 09",
         [](const std::string& b) {
             // A tag of 0 names field 0, which does not exist. The command before it survives;
             // nothing is asserted about the sequence number after it.
             auto read = WireEnvelope::readResponse(b);
             EXPECT_FALSE(read.complete);
             EXPECT_EQ(read.message.cmd(), "msg");
             CProtocolServerResp direct;
             EXPECT_FALSE(direct.ParseFromString(b));
         }},
        {"envelope with a truncated varint", "0A 03 6D 73 67 20 89",
         [](const std::string& b) {
             // 89 has its top bit set, which announces another byte, but the input ends there. The
             // command read earlier must remain.
             auto read = WireEnvelope::readResponse(b);
             EXPECT_FALSE(read.complete);
             EXPECT_EQ(read.message.cmd(), "msg");
         }},
        {"envelope with an eleven-byte varint", "20 FF FF FF FF FF FF FF FF FF FF 01",
         [](const std::string& b) { EXPECT_FALSE(WireEnvelope::readResponse(b).complete); }},
        {"envelope with a length past the end", "0A 03 6D 73 67 3A 05 01",
         [](const std::string& b) { EXPECT_FALSE(WireEnvelope::readResponse(b).complete); }},
        {"envelope with wire type 7", "0A 03 6D 73 67 5F",
         [](const std::string& b) { EXPECT_FALSE(WireEnvelope::readResponse(b).complete); }},
        {"reminder with fields 1 to 4", "08 01 10 02 18 03 20 04",
         [](const std::string& b) {
             // The four fields arrive as varints, and the type takes its 4 from field 4. The data
             // and the category information stay unset, so the data getter returns an empty
             // string.
             auto read = readWire<CWebRemindContent>(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.remind_type(), 4u);
             EXPECT_FALSE(read.message.has_remind_data());
             EXPECT_FALSE(read.message.has_cate_info());
             EXPECT_EQ(read.message.remind_data(), "");
         }},
        {"web recommendation type 0 then 4", "20 00 20 04",
         [](const std::string& b) {
             // Neither 0 nor 4 is accepted, so the field stays unset after both and reads as its
             // default, 1.
             auto read = readWire<CWebRecommendPostContent>(b);
             EXPECT_FALSE(read.message.has_field_4());
             EXPECT_EQ(read.message.field_4(), 1);
         }},
        {"web recommendation type 3, then cleared", "20 03",
         [](const std::string& b) {
             auto read = readWire<CWebRecommendPostContent>(b);
             EXPECT_EQ(read.message.field_4(), 3);
             // Clearing brings back the declared default of 1, not zero, and also removes the
             // presence mark.
             read.message.Clear();
             EXPECT_EQ(read.message.field_4(), 1);
             EXPECT_FALSE(read.message.has_field_4());
         }},
        {"service-team reply without text", "",
         [](const std::string& b) {
             auto read = readWire<CStatisTessQueryResp>(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.message_content(), "");
         }},
        {"invited list keeps wire order", "0A 02 08 03 0A 02 08 01 0A 02 08 02",
         [](const std::string& b) {
             // The ids arrive as 3, 1, 2. Checking the first and last is enough to notice sorting
             // in either direction.
             auto read = readWire<CStatisInvitedListResp>(b);
             ASSERT_EQ(read.message.field_1_size(), 3);
             EXPECT_EQ(read.message.field_1(0).field_1(), 3u);
             EXPECT_EQ(read.message.field_1(2).field_1(), 2u);
         }},
        {"send reply without time stamp", "0A 01 61",
         [](const std::string& b) {
             auto read = readWire<CMsgSendTmpResp>(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.msg_time_stamp(), 0u);
         }},
        {"user query reply of zero bytes", "",
         [](const std::string& b) {
             auto read = readWire<CUserQueryResp>(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.user_results_size(), 0);
         }},
        {"time stamp kind 5 is dropped", "08 05 10 07",
         [](const std::string& b) {
             // An unknown kind is dropped by itself: the parser goes on and field 2 still gets its
             // 7.
             auto read = readWire<CTimeStampInfoValue>(b);
             EXPECT_FALSE(read.message.has_time_stamp_type());
             EXPECT_EQ(read.message.time_stamp_type(), TIME_STAMP_TYPE_1);
             EXPECT_EQ(read.message.field_2(), 7u);
         }},
        {"packed time stamp kinds with an invalid one", "0A 03 01 04 02",
         [](const std::string& b) {
             // Only the invalid 4 is left out of the packed list; the valid 2 after it moves up to
             // index 1.
             auto read = readWire<CUserGetTimeStampReq>(b);
             ASSERT_EQ(read.message.time_stamp_types_size(), 2);
             EXPECT_EQ(read.message.time_stamp_types(0), 1);
             EXPECT_EQ(read.message.time_stamp_types(1), 2);
             // A fresh message is used for the output check because protobuf keeps rejected enum
             // values among the unknown fields and could write them back.
             CUserGetTimeStampReq clean;
             clean.add_time_stamp_types(TIME_STAMP_TYPE_1);
             clean.add_time_stamp_types(TIME_STAMP_TYPE_2);
             EXPECT_EQ(toHex(clean.SerializeAsString()), "08 01 08 02");
         }},
        {"user state reply of zero bytes", "",
         [](const std::string& b) {
             auto read = readWire<CGetUserStateResp>(b);
             EXPECT_FALSE(read.message.vipstate());
             EXPECT_FALSE(read.message.brokerstare());
             EXPECT_EQ(read.message.timestamp(), 0u);
         }},
        {"last contacts reply of zero bytes", "",
         [](const std::string& b) { EXPECT_EQ(readWire<CUserLastContactsResp>(b).message.contactinfos_size(), 0); }},
        {"add-data sub type 2 is dropped", "08 02",
         [](const std::string& b) {
             // Sub type 2 is rejected. The record was not sent either, and reading through it
             // gives the defaults of an empty record without making it present.
             auto read = readWire<CUserAddDataReq>(b);
             EXPECT_FALSE(read.message.has_field_1());
             EXPECT_EQ(read.message.field_1(), USER_DATA_SUB_TYPE_1);
             EXPECT_FALSE(read.message.has_field_2());
             EXPECT_EQ(read.message.field_2().field_2(), USER_DATA_ID_TYPE_1);
         }},
        {"recommendation counts of zero bytes", "",
         [](const std::string& b) {
             auto read = readWire<CGetRecommendCountResp>(b);
             EXPECT_FALSE(read.message.has_remind_count());
             EXPECT_EQ(read.message.recommend_count(), 0u);
         }},
        {"VIP information defaults", "",
         [](const std::string& b) {
             // This case ignores its input and checks a newly created message: the two enum
             // defaults are readable while both fields count as unset.
             CVipInfo info;
             EXPECT_EQ(info.field_5(), WLT_TYPE_3);
             EXPECT_EQ(info.field_6(), WLT_FATHER_TYPE_1);
             EXPECT_FALSE(info.has_field_5());
             EXPECT_FALSE(info.has_field_6());
         }},
        {"VIP father type 100000", "30 A0 8D 06",
         [](const std::string& b) { EXPECT_EQ(readWire<CVipInfo>(b).message.field_6(), 100000); }},
        {"packed post list ids", "0A 02 05 07",
         [](const std::string& b) {
             // Ids are accepted in packed form, but writing them again gives a tag for each id, so
             // the output differs from the input.
             auto read = readWire<CGetPostListReq>(b);
             EXPECT_EQ(toHex(read.message.SerializeAsString()), "08 05 08 07");
         }},
        {"locality type 2 then 3", "10 02 10 03",
         [](const std::string& b) {
             // When a single field repeats, the last accepted value wins. The 3 is not accepted,
             // so it does not replace the earlier 2.
             auto read = readWire<CGetGetDisplocalReq>(b);
             EXPECT_EQ(read.message.field_2(), DISPLOCAL_GET_TYPE_2);
         }},
        {"nearby dictionary double under another wire type", "08 05",
         [](const std::string& b) {
             // Field 1 is a double, but these bytes carry it as a varint. The mismatch is treated
             // as an unknown field, so parsing completes and the value stays unset.
             auto read = readWire<CGetNearDicReq>(b);
             EXPECT_TRUE(read.complete);
             EXPECT_FALSE(read.message.has_field_1());
         }},
        {"real-estate list type 2 then 3, WLT type 12", "08 02 08 03 30 0C",
         [](const std::string& b) {
             // Two outcomes of an invalid enum in one message: field 1 keeps its earlier valid 2,
             // while field 6 had no earlier value and falls back to the default.
             auto read = readWire<CVipFangChanGetPostListReq>(b);
             EXPECT_EQ(read.message.field_1(), FANG_CHAN_POST_LIST_TYPE_2);
             EXPECT_FALSE(read.message.has_field_6());
             EXPECT_EQ(read.message.field_6(), WLT_TYPE_3);
         }},
        {"refresh count with an invalid type is still appended", "A2 01 04 08 02 10 05",
         [](const std::string& b) {
             // A2 01 04 opens one element of field 20 with four bytes. The invalid type inside it
             // affects that type alone: the element is still added and keeps its count of 5.
             auto read = readWire<CFangChanPostInfo>(b);
             ASSERT_EQ(read.message.field_20_size(), 1);
             EXPECT_FALSE(read.message.field_20(0).has_field_1());
             EXPECT_EQ(read.message.field_20(0).field_1(), WLT_TYPE_3);
             EXPECT_EQ(read.message.field_20(0).field_2(), 5);
         }},
        {"account balance types 0, 2, 4", "08 00 08 02 08 04",
         [](const std::string& b) {
             // In a repeated enum the invalid 0 and 4 add no element, so the list holds just the
             // 2, at index 0.
             auto read = readWire<CGetAccountBalanceReq>(b);
             ASSERT_EQ(read.message.field_1_size(), 1);
             EXPECT_EQ(read.message.field_1(0), ACCOUNT_BALANCE_TYPE_2);
         }},
        {"packed account balance types", "0A 03 01 03 02",
         [](const std::string& b) {
             EXPECT_EQ(toHex(readWire<CGetAccountBalanceReq>(b).message.SerializeAsString()), "08 01 08 03 08 02");
         }},
        {"push quota type 2", "08 02",
         [](const std::string& b) {
             // The default reads as a real type, so a caller must ask has_field_1 to learn that
             // the peer's 2 was not accepted.
             auto read = readWire<CGetPushRemainCountReq>(b);
             EXPECT_FALSE(read.message.has_field_1());
             EXPECT_EQ(read.message.field_1(), WLT_TYPE_3);
         }},
        {"campaign entry read as entry by city", "08 80 80 80 80 80 20 40 08 4A 02 18 01 4A 00 50 0A",
         [](const std::string& b) {
             // These are the bytes that the campaign entry case above must produce. Reading them
             // as the by-city reply shows that the two messages agree on the fields checked here.
             auto read = readWire<CGetCpcEntryByCityResp>(b);
             EXPECT_TRUE(read.complete);
             EXPECT_EQ(read.message.field_1(), int64_t{1} << 40);
             EXPECT_EQ(read.message.field_8(), 8);
             ASSERT_EQ(read.message.field_9_size(), 2);
             EXPECT_EQ(read.message.field_9(0).field_3(), 1u);
             EXPECT_EQ(read.message.field_10(), 10);
         }},
        {"delete campaign id 2^40", "10 80 80 80 80 80 20",
         [](const std::string& b) { EXPECT_EQ(readWire<CDeleteCpcReq>(b).message.field_2(), int64_t{1} << 40); }},
        {"security code type 0, then 2", "08 00 08 02",
         [](const std::string& b) { EXPECT_FALSE(readWire<CGetSecurityCodeReq>(b).message.has_field_1()); }},
        {"security code type 1", "08 01",
         [](const std::string& b) { EXPECT_TRUE(readWire<CGetSecurityCodeReq>(b).message.has_field_1()); }},
        {"CRM father type 6, then 7 and 99999", "08 06 08 07 08 9F 8D 06",
         [](const std::string& b) {
             // The accepted numbers have gaps: 7 and 99999 (9F 8D 06) are both refused, so the
             // first value, 6, stays.
             auto read = readWire<CGetCrmPostListReq>(b);
             EXPECT_TRUE(read.message.has_field_1());
             EXPECT_EQ(read.message.field_1(), WLT_FATHER_TYPE_6);
         }},
        {"free refresh count bytes read back", "12 03 FF 00 FE",
         [](const std::string& b) {
             // The expected string also needs its length, or the comparison would be against the
             // single byte FF.
             EXPECT_EQ(readWire<CGetFreeRefreshCountReq>(b).message.field_2(), std::string("\xFF\x00\xFE", 3));
         }},
    };
    for (const Decoding& c : cases) {
        // The checks do not name their case, so this trace adds the name to any failure inside
        // them.
        SCOPED_TRACE(c.what);
        // A failed ASSERT inside a check leaves only that check, so the remaining cases still run.
        c.check(fromHex(c.hex));
    }
}

// With a package declared in the schema, the names would start with it and a dot.
TEST(WireBytes, TypeNamesCarryNoPackage) {
    EXPECT_EQ(CProtocolClientReq().GetTypeName(), "CProtocolClientReq");
    EXPECT_EQ(CProtocolServerResp().GetTypeName(), "CProtocolServerResp");
}

TEST(WireBytes, EnumValidityTests) {
    EXPECT_TRUE(EConstWLTFatherType_IsValid(6));
    // Valid numbers are sparse, so a range test could not replace these functions: 100000 is
    // accepted while its neighbour 99999 is not. Parsing depends on the same sets, as the cases
    // with dropped values show.
    EXPECT_TRUE(EConstWLTFatherType_IsValid(100000));
    EXPECT_FALSE(EConstWLTFatherType_IsValid(7));
    EXPECT_FALSE(EConstWLTFatherType_IsValid(99999));
    EXPECT_TRUE(EConstWLTType_IsValid(3));
    EXPECT_TRUE(EConstWLTType_IsValid(11));
    EXPECT_FALSE(EConstWLTType_IsValid(2));
    EXPECT_FALSE(EConstWLTType_IsValid(12));
}

// Unknown groups nest at most 64 deep, as the peers' decoders allow.
TEST(WireBytes, NestingDeeperThanTheLimitFails) {
    // Builds a command field, then opens field 11 as a group depth times (5B) and closes it as
    // often (5C). Depth 2 gives 5B 5B 5C 5C after the command, so the input is well formed at any
    // depth and only the nesting can make it fail.
    auto nested = [](int depth) {
        std::string bytes = fromHex("0A 03 6D 73 67");
        bytes += std::string(static_cast<size_t>(depth), '\x5B') + std::string(static_cast<size_t>(depth), '\x5C');
        return bytes;
    };
    // The limit itself must still pass and one level more must fail, which fixes the boundary from
    // both sides.
    EXPECT_TRUE(WireEnvelope::readResponse(nested(kWireRecursionLimit)).complete);
    EXPECT_FALSE(WireEnvelope::readResponse(nested(kWireRecursionLimit + 1)).complete);
}

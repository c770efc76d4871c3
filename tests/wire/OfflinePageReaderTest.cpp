/*
 * Exercises reading a page of stored messages, from the serialized reply down to typed bodies. The
 * helpers build the same nesting the reader undoes: a chat body inside a push envelope, the
 * envelope inside an entry with a length, and entries inside a reply. The tests then check which
 * class each body becomes, when a page ends the fetch, how msg_len limits the envelope, and how
 * damage at each of the three levels is reported.
 */
#include <gtest/gtest.h>

#include "WireSchema.h"
#include "wire/OfflinePageReader.h"

using wirebytes::fromHex;

namespace {

// Builds the stored form of a push: the serialized envelope, with the given body as its content.
std::string kept(const std::string& cmd, const std::string& subCmd, const std::string& body) {
    CProtocolServerResp resp;
    resp.set_cmd(cmd);
    resp.set_sub_cmd(subCmd);
    resp.set_type(PACK_TYPE_PUSH);
    resp.set_protocol_content(body);
    return resp.SerializeAsString();
}

// Takes the length separately from the bytes, so a test can store a msg_len that disagrees with
// the body.
COfflineMsgData entry(const std::string& envelope, uint32_t length) {
    COfflineMsgData data;
    data.set_msg_len(length);
    data.set_msg_body(envelope);
    return data;
}

// The ordinary case, where msg_len is exactly the size of the envelope.
COfflineMsgData entry(const std::string& envelope) {
    return entry(envelope, static_cast<uint32_t>(envelope.size()));
}

// Only the message id varies, which lets a test tell by id which entry it got back.
std::string chatBody(uint64_t msgId) {
    CMsgPBContent chat;
    chat.set_from_uid(7);
    chat.set_msg_id(msgId);
    chat.set_msg_type(1);
    chat.set_msg_data("<msg>hi</msg>");
    return chat.SerializeAsString();
}

}  // namespace

TEST(OfflinePageReader, EntriesAreReadBySubCommandInOrder) {
    CPushMsgPBContent notice;
    notice.set_msg_type(2);
    notice.set_msg_id(77);
    // A kept reminder is stored in the chat message layout (a live one has its own).
    CMsgPBContent remind;
    remind.set_from_uid(3);
    remind.set_to_uid(4);
    remind.set_msg_type(6);
    remind.set_msg_data("<r/>");
    CMsgAckContent ack;
    ack.set_ack_msgid(1);

    CMsgGetOfflineMsgResp reply;
    *reply.add_msgs() = entry(kept("msg", "notify", chatBody(11)));
    *reply.add_msgs() = entry(kept("msg", "tmp_notify", chatBody(12)));
    *reply.add_msgs() = entry(kept("msg", "push_notify", notice.SerializeAsString()));
    *reply.add_msgs() = entry(kept("web", "remind_notify", remind.SerializeAsString()));
    *reply.add_msgs() = entry(kept("msg", "ack_tmp_notify", ack.SerializeAsString()));
    *reply.add_msgs() = entry(kept("user", "kickout", ""));
    // The command is not looked at.
    *reply.add_msgs() = entry(kept("other", "notify", chatBody(13)));
    reply.set_last_msg_time(1700000000);
    reply.set_last_msg_id(99);

    OfflinePage page = OfflinePageReader::read(reply.SerializeAsString());
    ASSERT_TRUE(page.complete);
    EXPECT_FALSE(page.endsFetch());
    EXPECT_EQ(page.lastMsgTime, 1700000000u);
    EXPECT_EQ(page.lastMsgId, 99u);
    // Skipped entries keep their place, so the indexes below match the order in which the entries
    // were added.
    ASSERT_EQ(page.entries.size(), 7u);
    // If the body held another class, std::get would throw and fail the test, so this checks the
    // type as well as the id.
    EXPECT_EQ(std::get<CMsgPBContent>(page.entries[0].body).msg_id(), 11u);
    EXPECT_EQ(std::get<CMsgPBContent>(page.entries[1].body).msg_id(), 12u);
    EXPECT_EQ(std::get<CPushMsgPBContent>(page.entries[2].body).msg_id(), 77u);
    ASSERT_TRUE(std::holds_alternative<CMsgPBContent>(page.entries[3].body));
    const auto& reminder = std::get<CMsgPBContent>(page.entries[3].body);
    EXPECT_EQ(reminder.from_uid(), 3u);
    EXPECT_EQ(reminder.to_uid(), 4u);
    EXPECT_EQ(reminder.msg_type(), 6u);
    EXPECT_EQ(reminder.msg_data(), "<r/>");
    // Stored ack_tmp_notify and kickout entries are skipped, although the first one carried a
    // well-formed body.
    EXPECT_TRUE(page.entries[4].skipped());
    EXPECT_TRUE(page.entries[5].skipped());
    EXPECT_EQ(std::get<CMsgPBContent>(page.entries[6].body).msg_id(), 13u);
    // Indexes 4 and 5 are left out because they are the skipped entries, for which no body is
    // read.
    for (size_t i : {0u, 1u, 2u, 3u, 6u})
        EXPECT_TRUE(page.entries[i].bodyComplete) << i;
}

TEST(OfflinePageReader, PageWithoutEntriesEndsTheFetchWhateverItsCursors) {
    CMsgGetOfflineMsgResp reply;
    reply.set_last_msg_time(5);
    reply.set_last_msg_id(6);
    OfflinePage page = OfflinePageReader::read(reply.SerializeAsString());
    // Cursors of 5 and 6 do not keep the fetch going; the absence of entries alone decides. Empty
    // input, which parses as a reply without entries, gives the same answer.
    EXPECT_TRUE(page.endsFetch());
    EXPECT_TRUE(OfflinePageReader::read("").endsFetch());
    // An entry that is skipped still counts: the fetch goes on.
    CMsgGetOfflineMsgResp skippedOnly;
    *skippedOnly.add_msgs() = entry(kept("msg", "ack_tmp_notify", ""));
    EXPECT_FALSE(OfflinePageReader::read(skippedOnly.SerializeAsString()).endsFetch());
}

// Only the first msg_len bytes are the envelope, and never more than the body holds.
TEST(OfflinePageReader, LengthBoundsTheEnvelope) {
    std::string envelope = kept("msg", "notify", chatBody(11));
    struct Case {
        std::string body;
        uint32_t length;
        bool read;
    };
    // The envelope length is the smaller of msg_len and the body size. A msg_len of 1000000
    // therefore reads the whole body, and 40 over an empty body reads nothing. With no bytes the
    // sub-command is empty, which leaves the entry skipped rather than failing.
    const Case cases[] = {
        {envelope, static_cast<uint32_t>(envelope.size()), true},
        {envelope, 1000000, true},                                     // longer than the body
        {envelope + "\xFF\xFF garbage", static_cast<uint32_t>(envelope.size()), true},  // trailing bytes ignored
        {envelope, 0, false},                                          // nothing read: empty sub-command
        {"", 40, false},
    };
    for (const Case& c : cases) {
        OfflineEntry read = OfflinePageReader::readEntry(entry(c.body, c.length));
        EXPECT_EQ(!read.skipped(), c.read) << c.length;
        if (c.read) {
            EXPECT_TRUE(read.bodyComplete);
            // Each readable case wraps the same chat message, so neither an overlong length nor
            // trailing garbage may change the id.
            EXPECT_EQ(std::get<CMsgPBContent>(read.body).msg_id(), 11u);
        }
    }
}

TEST(OfflinePageReader, DamagedEntriesAreReported) {
    // The chat body is cut short inside its text.
    std::string cut = chatBody(11).substr(0, 10);
    // The envelope is built around the shortened body, so its own lengths agree and only the inner
    // parse fails. The sender comes before the cut and survives.
    OfflineEntry damagedBody = OfflinePageReader::readEntry(entry(kept("msg", "notify", cut)));
    EXPECT_TRUE(damagedBody.envelopeComplete);
    EXPECT_FALSE(damagedBody.bodyComplete);
    EXPECT_EQ(std::get<CMsgPBContent>(damagedBody.body).from_uid(), 7u);

    // The envelope is cut inside its body field: whatever body comes out is not trusted.
    std::string envelope = kept("msg", "notify", chatBody(11));
    // The bytes 3A 05 08 open field 7 with a length of five but supply one byte. The msg_len of
    // 1000 exceeds the body, so the added bytes are read too. A complete chat body came earlier in
    // the envelope, yet bodyComplete must still be false.
    OfflineEntry damagedEnvelope = OfflinePageReader::readEntry(entry(envelope + fromHex("3A 05 08"), 1000));
    EXPECT_FALSE(damagedEnvelope.envelopeComplete);
    EXPECT_FALSE(damagedEnvelope.bodyComplete);

    // A page cut short keeps the entries read before the cut.
    CMsgGetOfflineMsgResp reply;
    *reply.add_msgs() = entry(envelope);
    *reply.add_msgs() = entry(envelope);
    std::string bytes = reply.SerializeAsString();
    // The reply sets no cursors, so its last three bytes belong to the second entry and the first
    // stays whole.
    OfflinePage page = OfflinePageReader::read(bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(page.complete);
    // At least one entry is required, not exactly one, which leaves open whether the cut entry
    // itself is kept.
    ASSERT_GE(page.entries.size(), 1u);
    EXPECT_TRUE(page.entries[0].bodyComplete);
}

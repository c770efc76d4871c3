/*
 * Checks the 48-byte packet header and the framer that cuts a byte stream into packets. The header
 * tests compare the written bytes with fixed hex and read them back, while the framer tests feed
 * chunks to append and collect what its handler receives. One framer keeps unfinished bytes
 * between calls, so the order and size of the chunks are part of each test. After a header it
 * cannot accept, it drops everything buffered and starts afresh with the next read.
 */
#include "connection/socket/CSHeader.h"
#include "connection/socket/PacketFramer.h"
#include "peers/messaging/MessagingPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes are taken as unsigned char because a negative char would give a negative index into
// digits.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Entries at the same index belong to the same packet.
struct Framed {
    std::vector<int32_t> commands;
    std::vector<std::string> bodies;
};

// The handler holds a reference, so the Framed must outlive it. Each append call may get a new
// handler and still add to the same record.
PacketFramer::PacketHandler collect(Framed& framed) {
    return [&framed](const CSHeader& header, std::string body) {
        framed.commands.push_back(header.cmdInt);
        framed.bodies.push_back(std::move(body));
    };
}

std::string packet(int32_t cmd, const std::string& body) { return peer::MessagingPeer::packet(cmd, body); }

}  // namespace

TEST(CSHeaderTest, WritesTheFixedBigEndianLayout) {
    struct Case {
        int32_t cmd;
        int32_t length;
        const char* hex;
    };
    // Twelve big-endian words, the fifth made of four one-byte fields. setOrg_len fills all three
    // length words: 300 is 0x12c and appears three times.
    const Case cases[] = {
        {3, 0,
         "00000002" "20110708" "00000003" "00000000" "05010101" "00000000" "00000000" "00000000"
         "00000002" "00000000" "00000001" "00000004"},
        {2, 300,
         "00000002" "20110708" "00000002" "00000000" "05010101" "0000012c" "0000012c" "0000012c"
         "00000002" "00000000" "00000001" "00000004"},
    };
    for (const auto& c : cases) {
        CSHeader h = CSHeader::initWithData();
        EXPECT_EQ(h.headerLength, 48);
        h.cmdInt = c.cmd;
        h.setOrg_len(c.length);
        std::string bytes = h.getCSheaderData();
        ASSERT_EQ(bytes.size(), 48u);
        EXPECT_EQ(hex(bytes), c.hex) << "cmd " << c.cmd;
    }
}

TEST(CSHeaderTest, ReadsBackEveryFieldIncludingNegativesAndIgnoresTrailingBytes) {
    // Every field gets a different value, so two swapped fields would show up. 255 and 128 check
    // that the one-byte fields are not read back as negative, and the 32-bit fields include both
    // the largest and the smallest value.
    CSHeader h;
    h.version = -7;
    h.magic_num = CSHeader::kMagic;
    h.cmdInt = -2;
    h.sub_cmd = 0x7fffffff;
    h.connect_status = 255;
    h.unsym_method = 0;
    h.sym_method = 128;
    h.compact_method = 9;
    h.org_len = -1;
    h.zip_len = -2147483647 - 1;
    h.enc_len = 12;
    h.reserved1 = -3;
    h.reserved2 = 4;
    h.reserved3 = -5;
    h.reserved4 = 6;
    std::string bytes = h.getCSheaderData() + "trailing bytes";
    CSHeader back;
    back.dataToSetValue(bytes);
    EXPECT_EQ(back, h);

    CSHeader archived = CSHeader::initWithCoder(h.encodeWithCoder());
    EXPECT_EQ(archived, h);
}

TEST(PacketFramerTest, CutsPacketsAcrossReadsAndInOrder) {
    PacketFramer framer;
    Framed framed;
    std::string two = packet(2, "first") + packet(4, "second");
    // append returns how many packets it handed to the handler during this call.
    EXPECT_EQ(framer.append(two, collect(framed)), 2u);
    EXPECT_EQ(framed.bodies, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(framed.commands, (std::vector<int32_t>{2, 4}));

    // One packet in three reads is delivered once, after the third.
    std::string one = packet(2, std::string(100, 'x'));
    // The packet is 48 + 100 = 148 bytes, read as 10, 60 and 78. The first cut falls inside the
    // header, the second after 22 bytes of the body.
    Framed split;
    EXPECT_EQ(framer.append(one.substr(0, 10), collect(split)), 0u);
    EXPECT_EQ(framer.append(one.substr(10, 60), collect(split)), 0u);
    EXPECT_EQ(framer.append(one.substr(70), collect(split)), 1u);
    EXPECT_EQ(split.bodies, (std::vector<std::string>{std::string(100, 'x')}));
    EXPECT_EQ(framer.buffered(), 0u);
}

TEST(PacketFramerTest, HeaderWithoutBodyIsConsumedSilently) {
    PacketFramer framer;
    Framed framed;
    std::string keepAlive = packet(3, "");
    // One byte short of a header, so all 47 bytes stay buffered. The last byte completes it, and
    // the header is then removed without a handler call or a count in the return value.
    EXPECT_EQ(framer.append(keepAlive.substr(0, 47), collect(framed)), 0u);
    EXPECT_EQ(framer.buffered(), 47u);
    EXPECT_EQ(framer.append(keepAlive.substr(47), collect(framed)), 0u);
    EXPECT_EQ(framer.buffered(), 0u);
    EXPECT_TRUE(framed.bodies.empty());
}

TEST(PacketFramerTest, CorruptHeadersDropTheBufferAndFramingResumesWithTheNextRead) {
    // Rewrites only the lengths; the command, the magic number and the four body bytes stay valid,
    // so the length alone is what gets refused.
    auto withLength = [](int32_t length) {
        std::string p = packet(2, "body");
        CSHeader h;
        h.dataToSetValue(p);
        h.setOrg_len(length);
        return h.getCSheaderData() + "body";
    };
    std::string badMagic = packet(2, "bad");
    // Byte 5 is the second byte of the magic number, 0x11 in a valid header.
    badMagic[5] = 0x12;
    const struct {
        const char* name;
        std::string corrupt;
    } cases[] = {
        {"bad magic", badMagic},
        {"negative length", withLength(-1)},
        {"length above the bound", withLength(PacketFramer::kMaxBodyLength + 1)},
    };
    for (const auto& c : cases) {
        PacketFramer framer;
        Framed framed;
        // All three packets arrive in one read, so the valid one at the end is already buffered
        // when the bad header is met.
        std::string chunk = packet(2, "before") + c.corrupt + packet(2, "behind");
        framer.append(chunk, collect(framed));
        // The packet in front is kept; what was buffered behind the bad header is gone.
        EXPECT_EQ(framed.bodies, (std::vector<std::string>{"before"})) << c.name;
        EXPECT_EQ(framer.buffered(), 0u) << c.name;
        EXPECT_EQ(framer.corruptHeaders(), 1u) << c.name;
        // The buffer is empty, so this read starts on a header and is framed normally, by the same
        // framer.
        framer.append(packet(2, "after"), collect(framed));
        EXPECT_EQ(framed.bodies.back(), "after") << c.name;
    }
}

TEST(PacketFramerTest, BodyAtTheBoundIsWaitedFor) {
    PacketFramer framer;
    Framed framed;
    CSHeader h = CSHeader::initWithData();
    h.cmdInt = 2;
    // The bound itself is allowed, while one more is refused in the test above. The framer
    // therefore keeps the 48 header bytes and the 7 bytes of "partial" and waits for the rest.
    h.setOrg_len(PacketFramer::kMaxBodyLength);
    framer.append(h.getCSheaderData() + "partial", collect(framed));
    EXPECT_TRUE(framed.bodies.empty());
    EXPECT_EQ(framer.corruptHeaders(), 0u);
    EXPECT_EQ(framer.buffered(), 48u + 7u);
}

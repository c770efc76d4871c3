/*
 * Compares serialized request envelopes with what protoc prints for the same bytes, a check that
 * does not go through the generated classes' own parser. Each test serializes an envelope,
 * decodeRaw feeds it to the protoc named by WIRE_TEST_PROTOC, and the whole printed text is
 * compared. That pins field numbers, order and values together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "wire/WireEnvelope.h"
#include "wire/msg.pb.h"

namespace {

// Runs `protoc --decode_raw` on the bytes and returns what it prints; false if it failed.
bool decodeRaw(const std::string& bytes, std::string& output) {
    std::filesystem::path input = std::filesystem::temp_directory_path() /
                                  ("wire-decode-raw-" + std::to_string(::getpid()) + ".bin");
    {
        // The inner scope closes the stream, which flushes the bytes to disk before protoc opens
        // the file.
        std::ofstream file(input, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string command = std::string("'") + WIRE_TEST_PROTOC + "' --decode_raw < '" + input.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = ::pclose(pipe);
    std::filesystem::remove(input);
    return status == 0;
}

}  // namespace

TEST(WireDecodeRaw, EnvelopeFieldsAsAnIndependentDecoderSeesThem) {
    CMsgAckContent ack;
    ack.set_from_uid(9);
    ack.set_to_uid(7);
    ack.set_ack_msgid(5);
    // Setting zero explicitly still puts the field on the wire, hence the "4: 0" line expected
    // below.
    ack.set_to_source_type(0);
    std::string bytes =
        WireEnvelope::serialize(WireEnvelope::request("msg", "ack", 10001, 1000, ack.SerializeAsString()));
    std::string output;
    ASSERT_TRUE(decodeRaw(bytes, output)) << output;
    // protoc prints a length-delimited field that parses as a message as a nested block.
    EXPECT_EQ(output,
              "1: \"msg\"\n"
              "2: \"ack\"\n"
              "3: \"1.0\"\n"
              "4: 10001\n"
              "5: 1000\n"
              "6: 14\n"
              "7 {\n"
              "  1: 9\n"
              "  2: 7\n"
              "  3: 5\n"
              "  4: 0\n"
              "}\n");
}

TEST(WireDecodeRaw, EmptyBodyAndLoginEnvelope) {
    std::string output;
    // The expected text has no field 4 because a login carries no uid, while the empty body is
    // still written as field 7.
    ASSERT_TRUE(decodeRaw(WireEnvelope::serialize(WireEnvelope::loginRequest(1001, "")), output));
    EXPECT_EQ(output, "1: \"user\"\n2: \"login\"\n3: \"1.0\"\n5: 1001\n6: 14\n7: \"\"\n");
}

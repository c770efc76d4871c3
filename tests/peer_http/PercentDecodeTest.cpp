/*
 * Checks peer::percentDecode against a table of inputs and expected texts, with plus signs either
 * kept or read as blanks.
 */
#include "peers/http/server/HttpExchange.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    std::string text;
    bool plusIsBlank;
    std::string expected;
};

TEST(PercentDecode, QueryAndFormComponents) {
    // Only a literal plus can become a blank, so "%2B+%2b" gives "+ +"; cut-off or non-hex escapes
    // stay as written.
    const DecodeCase cases[] = {
        {"a%20b", false, "a b"},
        {"a+b", false, "a+b"},
        {"a+b", true, "a b"},
        {"%2B+%2b", true, "+ +"},
        {"%E4%B8%AD", false, "\xE4\xB8\xAD"},
        {"100%", true, "100%"},
        {"%zz%4", false, "%zz%4"},
        {"%4", true, "%4"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(peer::percentDecode(c.text, c.plusIsBlank), c.expected) << c.text << " plus=" << c.plusIsBlank;
}

}  // namespace

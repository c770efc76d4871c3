/*
 * Checks the Base64, UUID and random-number helpers with fixed vectors and refused inputs, and by
 * shape and range where results are random. The decoder and the UUID parser return optionals, so
 * bad text shows as an empty result. Random values are drawn repeatedly, because a single draw
 * says little about range or uniqueness.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/Base64.h"
#include "foundation/Random.h"
#include "foundation/Regex.h"
#include "foundation/Uuid.h"

namespace {

TEST(Base64Test, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(fd::base64Encode(std::string_view(plain)), encoded);
    EXPECT_EQ(fd::base64DecodeToString(encoded), plain);
  }
  std::vector<uint8_t> bytes = {0x00, 0xFF, 0xFE, 0x3E, 0x3F};
  // The encoded text contains both + and /, the two characters that the URL-safe alphabet
  // replaces.
  EXPECT_EQ(fd::base64Encode(bytes), "AP/+Pj8=");
  EXPECT_EQ(fd::base64Decode("AP/+Pj8="), bytes);
  EXPECT_EQ(fd::base64DecodeToString("Zm9vYg"), "foob");  // padding may be left off
}

TEST(Base64Test, RefusesBadText) {
  // "Zh==" has the right shape, but h leaves a nonzero bit behind the single decoded byte; the one
  // accepted spelling of "f" is "Zg==".
  for (const char* bad : {"Zm9v YmFy", "Zm9v\nYmFy", "Zg=", "Z", "Zm9v=Zm9v", "Zh==", "Zm9v!", "===="}) {
    EXPECT_FALSE(fd::base64Decode(bad)) << bad;
  }
  EXPECT_EQ(fd::base64DecodeToString("Zm9v\r\nYmFy", true), "foobar");
  EXPECT_EQ(fd::base64DecodeToString("Zm 9v", true), "foo");
}

TEST(UuidTest, RandomVersion4UpperCase) {
  auto shape = fd::Regex::compile("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  ASSERT_TRUE(shape);
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string s = fd::uuidString();
    EXPECT_TRUE(shape->matchesWhole(s)) << s;
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(UuidTest, ParseAndPrint) {
  auto u = fd::Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(u->bytes()[0], 0xE6);
  EXPECT_EQ(fd::Uuid::parse(u->string()), u);
  for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                          "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"}) {
    EXPECT_FALSE(fd::Uuid::parse(bad)) << bad;
  }
}

TEST(RandomTest, RangesAndBytes) {
  std::set<int64_t> values;
  // With four possible values, the chance that 2000 fair draws miss one of them is practically
  // zero.
  for (int i = 0; i < 2000; ++i) {
    int64_t v = fd::randomInt(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 2);
    values.insert(v);
    uint32_t u = fd::randomUniform(3);
    ASSERT_LT(u, 3u);
    double d = fd::randomDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(values.size(), 4u);  // both ends are reachable
  EXPECT_EQ(fd::randomUniform(0), 0u);
  EXPECT_EQ(fd::randomUniform(1), 0u);
  EXPECT_EQ(fd::randomInt(5, 5), 5);
  // Reversed bounds give the first argument back.
  EXPECT_EQ(fd::randomInt(5, 1), 5);
  // This range has 2^64 values, a count that wraps to 0 in 64 bits. Any result is valid, so the
  // call just has to return.
  int64_t full = fd::randomInt(INT64_MIN, INT64_MAX);
  (void)full;
  auto a = fd::randomBytes(32);
  auto b = fd::randomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(fd::randomBytes(0).empty());
}

}  // namespace

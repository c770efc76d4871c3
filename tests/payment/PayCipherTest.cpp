#include "foundation/Value.h"
#include "payment/net/PayQvDes3Util.h"
#include "payment/net/PayQvHttpUtil.h"

#include <gtest/gtest.h>

using payqv::PayQvDes3Util;
using payqv::PayQvHttpUtil;

namespace {

// Test values, not the app's.
const std::string payCipherTestKey = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
const std::string payCipherTestIv = "12345678";

}  // namespace

TEST(PayCipherTest, EncryptMatchesTheOpensslCommand)
{
    // printf %s wx1234567890abcdef | openssl enc -des-ede3-cbc -K <first 24 key bytes in hex>
    //   -iv 3132333435363738 -base64 -A
    EXPECT_EQ(PayQvDes3Util::encrypt("wx1234567890abcdef", payCipherTestKey, payCipherTestIv),
              "qs/rjxs0m/lzEPmsnRvRT8QXE7jfkCUV");
    EXPECT_EQ(PayQvDes3Util::decrypt("YNUI1LpdoISveGeQ/HcoL00+KyWrnjpWk6hrdoxe5rKUo6TAygdLgQ==", payCipherTestKey,
                                     payCipherTestIv),
              "{\"res_code\":\"0\",\"res_msg\":\"成功\"}");
}

TEST(PayCipherTest, RoundTripsAndFailures)
{
    for (const std::string text : {"plain ascii 123", "支付成功，余额￥15.00", ""}) {
        const std::string sealed = PayQvDes3Util::encrypt(text, payCipherTestKey, payCipherTestIv);
        EXPECT_FALSE(sealed.empty()) << text;
        EXPECT_EQ(PayQvDes3Util::decrypt(sealed, payCipherTestKey, payCipherTestIv), text);
    }
    const std::string sealed = PayQvDes3Util::encrypt("wx1234567890abcdef", payCipherTestKey, payCipherTestIv);
    // Bad Base64, a key that does not open it, a short key or vector, bytes that are no cipher text.
    EXPECT_EQ(PayQvDes3Util::decrypt("not base64!", payCipherTestKey, payCipherTestIv), "");
    EXPECT_EQ(PayQvDes3Util::decrypt(sealed, "9876543210abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL", payCipherTestIv), "");
    EXPECT_EQ(PayQvDes3Util::decrypt(sealed, "short", payCipherTestIv), "");
    EXPECT_EQ(PayQvDes3Util::encrypt("x", payCipherTestKey, "123"), "");
    EXPECT_EQ(PayQvDes3Util::decrypt("{\"res_code\":\"0\"}", payCipherTestKey, payCipherTestIv), "");
    EXPECT_EQ(PayQvDes3Util::decrypt("QUJD", payCipherTestKey, payCipherTestIv), "");  // 3 bytes
}

TEST(PayCipherTest, FormEncoding)
{
    EXPECT_EQ(PayQvHttpUtil::stringValueFromStringWithEncoding("a b&c=d+é"), "a%20b%26c%3Dd%2B%C3%A9");
    EXPECT_EQ(PayQvHttpUtil::stringValueFromStringWithEncoding("-._~AZaz09"), "-._~AZaz09");
    EXPECT_EQ(PayQvHttpUtil::stringValueFromStringWithEncoding(":/?&=;+!@#$()',*"),
              "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A");
    EXPECT_EQ(PayQvHttpUtil::stringValueFromStringWithEncoding("支付"), "%E6%94%AF%E4%BB%98");

    fd::Value parameters = fd::Value::object();
    parameters["z"] = "1";
    parameters["a"] = "x y";
    parameters["info"] = fd::Value{{"k", "v"}};
    parameters["empty"] = "";
    // The dictionary's own order; an object goes as its escaped JSON.
    EXPECT_EQ(PayQvHttpUtil::jsonToPostData(parameters), "z=1&a=x%20y&info=%7B%22k%22%3A%22v%22%7D&empty=");
    EXPECT_EQ(PayQvHttpUtil::jsonToPostData(fd::Value::object()), "");
}

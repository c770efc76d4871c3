/*
 * Checks the helpers behind the passport login: password encryption, the form's check code, base64
 * to hex, the ticket cut, refusal codes and the hand-over from another app. These tests call the
 * helpers directly and compare the results with fixed values, without a server. Only the last one
 * runs on AccountTest, because the social ticket request needs the HTTP peer.
 */
#include "AccountFixture.h"

#include "account/Base64ToHex.h"
#include "account/IMRSAEncryptor.h"
#include "account/IMVRNHandOver.h"
#include "account/LoginPassPortProxy.h"
#include "account/PassportForm.h"
#include "account/XrUtility.h"
#include "net/keys/OvCryptor.h"

#include <cctype>

TEST(PassportHelpersTest, PasswordChunksGiveWholeBlocksOfHex) {
    IMRSAEncryptor encryptor;
    ASSERT_TRUE(encryptor.getPublicKey());
    // Each started chunk of 117 bytes becomes one block of 256 hex digits: 118 bytes make two
    // chunks and 512 digits, 235 make three and 768. Empty text gives no block at all.
    struct Case {
        size_t bytes;
        size_t hexDigits;
    } cases[] = {{0, 0}, {1, 256}, {117, 256}, {118, 512}, {234, 512}, {235, 768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string text(c.bytes, 'a');
        std::string hex = encryptor.rsaEncryptString(text);
        EXPECT_EQ(hex.size(), c.hexDigits);
        EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char ch) { return std::isxdigit(ch) && !std::isupper(ch); }));
        if (c.bytes > 0) EXPECT_EQ(peer::AccountService::decipherHex(hex).value_or("<none>"), text);
    }
    // UTF-8 bytes count, not characters: 39 three-byte characters are 117 bytes.
    std::string chinese;
    for (int i = 0; i < 39; ++i) chinese += "密";
    EXPECT_EQ(encryptor.rsaEncryptString(chinese).size(), 256u);
    EXPECT_EQ(encryptor.rsaEncryptString(chinese + "a").size(), 512u);
}

TEST(PassportHelpersTest, UnreadableCertificateLeavesNoKey) {
    // The settings are shared by the process, so the test resets them at its end; the EXPECT
    // checks in between do not return early, so the reset is reached.
    AccountSettings::shared().setPassportCertificate("AAAA");
    IMRSAEncryptor encryptor;
    EXPECT_FALSE(encryptor.getPublicKey());
    EXPECT_FALSE(encryptor.rsaEncryptData("x").has_value());
    // Without a key the result is the same empty string that empty input gives, so a caller cannot
    // tell the two apart by it.
    EXPECT_EQ(encryptor.rsaEncryptString("x"), "");
    AccountSettings::shared().resetForTesting();
}

TEST(PassportHelpersTest, CheckCodeIsStableLowerHexFromTheDigestMiddle) {
    // The code is digits 9 to 16 of the 32 digit MD5, the second group in the digest shown below,
    // and it depends on the device as well as the name.
    std::string code = PassportForm::vcode("hr_zhang", "device-1");
    EXPECT_EQ(code, PassportForm::vcode("hr_zhang", "device-1"));
    EXPECT_EQ(code.size(), 8u);
    // MD5 of "hr_zhangdevice-11Tq7x" is 337c6e52 fcbaf623 7949de67 fd4730f5.
    EXPECT_EQ(code, "fcbaf623");
    EXPECT_NE(code, PassportForm::vcode("hr_zhang", "device-2"));
}

TEST(PassportHelpersTest, Base64ToHexSkipsStrangersAndStopsAtPadding) {
    struct Case {
        // Characters outside the alphabet are skipped, so "A Q\nI*D" reads as AQID. The first =
        // ends the reading, and what follows it is dropped. A single character carries six bits,
        // too few for a byte, and gives an empty text.
        std::optional<std::string> in;
        const char* out;
    } cases[] = {
        {std::nullopt, ""},  {"", ""},           {"AQID", "010203"},         {"AQI=", "0102"},
        {"AQ==", "01"},      {"A Q\nI*D", "010203"}, {"AQIDBA==AQID", "01020304"}, {"/+8=", "ffef"},
        {"A", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.value_or("<none>"));
        EXPECT_EQ(Base64ToHex::HexStringWithBase64EncodedString(c.in), c.out);
    }
    EXPECT_EQ(Base64ToHex::stringFromByte(0x0a), "0a");
    // The length is passed because a string built from the literal alone would end at its zero
    // first byte.
    EXPECT_EQ(Base64ToHex::hexStringWithData(std::string("\x00\xff", 2)), "00ff");
}

TEST(PassportHelpersTest, TicketCutAndDigest) {
    struct Case {
        // The cut runs from PPU= and its opening quote to the semicolon before " Path=", so an
        // attribute in between, such as Domain=x;, stays in the ticket. Without the quote, the
        // Path part or the blank before it there is no ticket.
        const char* cookie;
        std::optional<std::string> ticket;
    } cases[] = {
        {"PPU=\"UID=1&TK=2\"; Path=/; HttpOnly", "PPU=\"UID=1&TK=2\";"},
        {"a=b, PPU=\"UID=1\"; Domain=x; Path=/", "PPU=\"UID=1\"; Domain=x;"},
        {"PPU=\"UID=1&TK=2\";", std::nullopt},
        {"PPU=\"UID=1&TK=2\";Path=/", std::nullopt},
        {"PPU=UID=1; Path=/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cookie);
        EXPECT_EQ(XrUtility::parsePPUString(c.cookie), c.ticket);
    }
    EXPECT_EQ(XrUtility::md5(""), "");
    EXPECT_EQ(XrUtility::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(LoginPassPortProxy::ticketDigest("openid-1"), XrUtility::md5("openid-1tesselword"));
}

TEST(PassportHelpersTest, UsableTextsAndRefusalCodes) {
    // The refused words are matched by exact spelling, so "(NULL)" passes while "Null" and
    // "(null)" do not. Values that are not text are refused as well.
    EXPECT_TRUE(PassportForm::isUsableText("(NULL)"));
    EXPECT_FALSE(PassportForm::isUsableText("Null"));
    EXPECT_FALSE(PassportForm::isUsableText("(null)"));
    EXPECT_FALSE(PassportForm::isUsableText(""));
    EXPECT_FALSE(PassportForm::isUsableText(fd::Value()));
    EXPECT_FALSE(PassportForm::isUsableText(5));
    EXPECT_EQ(PassportForm::refusalForCode(std::nullopt).message, "登录失败，请稍后再试");
    EXPECT_EQ(PassportForm::codeOf(fd::Value{{"code", "0"}}), 0);
    EXPECT_EQ(PassportForm::codeOf(fd::Value{{"errorMsg", "x"}}), std::nullopt);
}

// The token app enciphers with our public key; the app deciphers with the private one.
TEST(HandOverTest, DeciphersOnlySafeTelephoneAndPassword) {
    auto sealed = [](const std::string& text) {
        return OvCryptor::m_getRSAPublicTool().RSAEncryptString(text).value_or("");
    };
    // The text is split at &: a telephone, a password, and a further part that is ignored. A line
    // break or the non-ASCII character of the last case spoils the password. That literal is
    // written in two pieces because 4321 would otherwise be read as more digits of the \x83
    // escape.
    struct Case {
        std::string plain;
        bool filled;
        const char* mobile;
        const char* password;
    } cases[] = {
        {"13800138000&654321", true, "13800138000", "654321"},
        {"13800138000&654321&extra", true, "13800138000", "654321"},
        {"13800138000654321", false, "", ""},
        {"1380013800a&654321", false, "", ""},
        {"1380&654321", false, "", ""},
        {"13800138000&65\n4321", false, "", ""},
        {"13800138000&65\xEF\xBC\x83" "4321", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        // Old values show that a refused hand-over changes neither text, not even when only the
        // password is at fault.
        std::string mobile = "old-mobile", password = "old-password";
        IMVRNHandOver::setVRNTaken(sealed(c.plain), mobile, password);
        EXPECT_EQ(mobile, c.filled ? c.mobile : "old-mobile");
        EXPECT_EQ(password, c.filled ? c.password : "old-password");
    }
    std::string mobile = "m", password = "p";
    IMVRNHandOver::setVRNTaken("not base64 at all", mobile, password);
    IMVRNHandOver::setVRNTaken("", mobile, password);
    EXPECT_EQ(mobile, "m");
    EXPECT_EQ(password, "p");
}

TEST(HandOverTest, OnlyTheTokenAppCanHandOver) {
    EXPECT_EQ(IMVRNHandOver::handOverText("tessel://login?QUJD", "com.Qv.Pinlet"), "QUJD");
    EXPECT_EQ(IMVRNHandOver::handOverText("tessel://login?QUJD", "com.Qv.OvPinlet"), "QUJD");
    EXPECT_EQ(IMVRNHandOver::handOverText("tessel://login?QUJD", "com.example.other"), std::nullopt);
    EXPECT_EQ(IMVRNHandOver::handOverText("tessel://login?QUJD", ""), std::nullopt);
    EXPECT_EQ(IMVRNHandOver::handOverText("tessel://login", "com.Qv.Pinlet"), std::nullopt);
    EXPECT_EQ(IMVRNHandOver::handOverText("tessel://login?", "com.Qv.Pinlet"), std::nullopt);
}

TEST_F(AccountTest, SocialTicketRequestReadsOnlyAWellFormedTicket) {
    // The ticket is read only from a dictionary in respData with respCode 0, and it must pass the
    // cut of parsePPUString. The other cases still call the first block, with no ticket, while the
    // HTTP failure at the end of the test reaches the second.
    struct Case {
        const char* name;
        peer::HttpReply reply;
        std::optional<std::string> ticket;
    } cases[] = {
        {"ticket", peer::HttpReply::json(R"({"respCode":0,"respData":{"ppu":"PPU=\"A=1\"; Path=/"}})"), "PPU=\"A=1\";"},
        {"no end marker", peer::HttpReply::json(R"({"respCode":0,"respData":{"ppu":"PPU=\"A=1\";"}})"), std::nullopt},
        {"data as text", peer::HttpReply::json(R"({"respCode":0,"respData":"{\"ppu\":\"PPU=\\\"A\\\"; Path=/\"}"})"),
         std::nullopt},
        {"refused", peer::HttpReply::json(R"({"respCode":1,"respData":{"ppu":"PPU=\"A=1\"; Path=/"}})"), std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        http_.enqueue("GET", LoginPassPortProxy::kGetPPUPath, c.reply);
        bool done = false;
        std::optional<std::string> ticket;
        // The proxy is a temporary and is gone before the wait begins, so the reply has to reach
        // the block without it.
        LoginPassPortProxy().getPPUAnd3rdType("open-1", 2, [&](const std::optional<std::string>& t) {
            ticket = t;
            done = true;
        }, nullptr);
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(ticket, c.ticket);
    }
    auto request = http_.requestsTo(LoginPassPortProxy::kGetPPUPath).at(0);
    EXPECT_FALSE(request.hasHeader("Cookie"));
    EXPECT_EQ(request.query, "type=2&openid=open-1&md5=" + XrUtility::md5("open-1tesselword"));

    http_.enqueue("GET", LoginPassPortProxy::kGetPPUPath, peer::HttpReply::json("{}", 500));
    bool failed = false;
    LoginPassPortProxy().getPPUAnd3rdType("open-1", 2, nullptr, [&](const HttpError&) { failed = true; });
    EXPECT_TRUE(waitFor([&] { return failed; }));
}

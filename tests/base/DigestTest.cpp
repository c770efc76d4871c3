/*
 * Checks digests, hex, URL escaping, picture names and DES against known answers. Inputs and
 * results are std::string used as plain byte buffers, so zero bytes are part of the data. A file
 * that can't be read or a refused key or block shows as an empty optional. The ciphers are tested
 * against a fixed vector and by deciphering their own output.
 */
#include "base/DataAdditions.h"
#include "base/IMUtility.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Takes ints because 0x80 and above would be refused as narrowing in a braced list of signed
// chars.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

}  // namespace

TEST(Digest, Md5OfTheRfcTestTextsInCapitals) {
    const std::pair<const char*, const char*> cases[] = {
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(IMUtility::md5(text), digest) << text;
        EXPECT_EQ(DataAdditions::to_md5(text), digest) << text;
    }
    // The two differ on empty text: one returns an empty string, the other the digest of no bytes.
    EXPECT_EQ(IMUtility::md5(""), "");
    EXPECT_EQ(DataAdditions::to_md5(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Digest, FileMd5ReadsTheWholeFile) {
    const TestFolder folder("tessel_base_file_md5_" + std::to_string(::getpid()));
    const std::filesystem::path& dir = folder.path();
    // 5000 is four pieces of 1024 and one of 904. The letters repeat every 26, which does not
    // divide 1024, so the pieces differ and their order matters.
    std::string content(5000, 'x');  // several 1024-byte pieces and a short last one
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 26);
    std::ofstream(dir / "f.bin", std::ios::binary) << content;
    // The temporary stream creates the file and closes it at once.
    std::ofstream(dir / "empty.bin", std::ios::binary);

    EXPECT_EQ(IMUtility::file_md5((dir / "f.bin").string()), DataAdditions::to_md5(content));
    EXPECT_EQ(IMUtility::file_md5((dir / "empty.bin").string()), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_FALSE(IMUtility::file_md5((dir / "missing.bin").string()));
    EXPECT_FALSE(IMUtility::file_md5(dir.string()));  // a folder is no file
}

TEST(Digest, HexTexts) {
    EXPECT_EQ(IMUtility::hexStrFromBytes(bytes({0x0A, 0xFF})), "0aff");
    EXPECT_EQ(IMUtility::hexStrFromBytes(""), "");
    // Two characters make one byte, and a pair that is not hex gives zero.
    const std::pair<const char*, std::string> toBytes[] = {
        {"0aff", bytes({0x0A, 0xFF, 0x00})},  // always one extra zero byte
        {"0AfF", bytes({0x0A, 0xFF, 0x00})},
        {"", bytes({0x00})},
        {"abc", bytes({0xAB, 0x00})},  // a last odd character is ignored
        {"zz01", bytes({0x00, 0x01, 0x00})},
    };
    for (const auto& [hex, expected] : toBytes)
        EXPECT_EQ(IMUtility::hexStrToBytes(hex), expected) << hex;
}

TEST(Digest, UrlEncodeEscapesReservedCharacters) {
    EXPECT_EQ(IMUtility::URLEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(IMUtility::URLEncode("!*'();:@&=+$,/?%#[] "), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
    // The UTF-8 bytes are escaped, three for each of these characters.
    EXPECT_EQ(IMUtility::URLEncode("北京"), "%E5%8C%97%E4%BA%AC");
}

TEST(Digest, PictureNameFromUrl) {
    // The name runs from after the last slash to the first dot that follows, so name.tar.gz gives
    // name and a closing slash gives nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"http://pic.example.com/p1/big/n_v1bl2lwkkv5yqvqpqjqa.jpg", "n_v1bl2lwkkv5yqvqpqjqa"},
        {"http://pic.example.com/p1/big/abcdef", "abcdef"},
        {"name.tar.gz", "name"},
        {"http://host/dir/", ""},
        {"", ""},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(IMUtility::getMD5FromUrl(url), name) << url;
}

TEST(Digest, DesKnownVectorAndRoundTrip) {
    // The classic single-DES example: key 133457799BBCDFF1, block 0123456789ABCDEF.
    std::string key = bytes({0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1});
    std::string block = bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    auto cipher = IMUtility::DesEncryptWithKeyData(key, block);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 16u);  // a whole block of padding follows an 8-byte input
    // The vector covers the first block alone; the second holds only padding.
    EXPECT_EQ(IMUtility::hexStrFromBytes(cipher->substr(0, 8)), "85e813540f0ab405");
    EXPECT_EQ(IMUtility::DesDecryptWithKeyData(key, *cipher), block);

    // Only the first 8 key bytes count.
    EXPECT_EQ(IMUtility::DesEncryptWithKeyData(key + "ignored", block), cipher);

    auto five = IMUtility::DesEncryptWithKeyData("12345678", "hello");
    ASSERT_TRUE(five);
    // Five bytes are filled up with three of padding to one block.
    EXPECT_EQ(five->size(), 8u);
    EXPECT_EQ(IMUtility::DesDecryptWithKeyData("12345678", *five), "hello");
}

TEST(Digest, DesFailures) {
    EXPECT_FALSE(IMUtility::DesEncryptWithKeyData("short", "data"));  // key under 8 bytes
    EXPECT_FALSE(IMUtility::DesDecryptWithKeyData("12345678", "1234567"));  // not a whole block
    auto cipher = IMUtility::DesEncryptWithKeyData("12345678", "hello");
    ASSERT_TRUE(cipher);
    // Deciphered with another key the padding is almost surely wrong.
    auto wrong = IMUtility::DesDecryptWithKeyData("87654321", *cipher);
    // With a wrong key the padding can still fit by chance and give some other text, so the check
    // asks only that the result is not hello.
    EXPECT_NE(wrong, std::optional<std::string>("hello"));
}

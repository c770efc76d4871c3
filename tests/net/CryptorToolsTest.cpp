/*
 * Seals data with the public half of an RSA pair and opens it with the private half, then checks
 * which key files a tool agrees to load. The first test uses the two tools that OvCryptor hands
 * out. The second feeds one fresh tool bad passwords, paths, signatures and dates before the good
 * files. Key loading depends on the fd clock, so both tests reset it before touching a key.
 */
#include "net/keys/CryptorTools.h"
#include "net/keys/OvCryptor.h"
#include "foundation/Base64.h"
#include "foundation/Bundle.h"
#include "foundation/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string resource(const std::string& name, const std::string& type) {
    return fd::Bundle::main().pathForResource(name, type);
}

TEST(CryptorTools, ShippedPairRoundTripsOneBlock) {
    fd::setClock(nullptr);
    CryptorTools& sealer = OvCryptor::m_getRSAPublicTool();
    CryptorTools& opener = OvCryptor::getRSAPrivateTool();
    ASSERT_TRUE(sealer.hasPublicKey());
    ASSERT_TRUE(opener.hasPrivateKey());
    ASSERT_EQ(sealer.publicBlockSize(), 256u);

    auto sealed = sealer.RSAEncryptString("user@example|密码123");
    ASSERT_TRUE(sealed);
    // 256 bytes make 344 base64 characters, long enough for a line-wrapping encoder to show itself
    // here.
    EXPECT_EQ(sealed->find('\n'), std::string::npos);
    EXPECT_EQ(fd::base64DecodeToString(*sealed)->size(), 256u);
    EXPECT_EQ(opener.RSADecryptString(*sealed), "user@example|密码123");

    // One block only: 245 bytes fit a 2048-bit key, 246 do not.
    auto longest = sealer.RSAEncryptData(std::string(245, 'x'));
    ASSERT_TRUE(longest);
    EXPECT_EQ(opener.RSADecryptData(*longest), std::string(245, 'x'));
    EXPECT_FALSE(sealer.RSAEncryptData(std::string(246, 'x')));

    // Three ways to fail: text that does not decode, data one byte short of a block, and a full
    // block that does not open.
    EXPECT_FALSE(opener.RSADecryptString("not base64 !!"));
    EXPECT_FALSE(opener.RSADecryptData(std::string(255, 'a')));
    EXPECT_FALSE(opener.RSADecryptData(std::string(256, 'a')));  // not a valid block
    EXPECT_EQ(OvCryptor::privateKeyPassword(), "71owl");
}

TEST(CryptorTools, KeysOnlyFromReadableTrustedFiles) {
    fd::setClock(nullptr);
    std::string der = resource("m_public_key", "der");
    std::string p12 = resource("private_key", "p12");
    ASSERT_FALSE(der.empty());

    CryptorTools tool;
    EXPECT_FALSE(tool.loadPrivateKeyPassword(p12, "wrong"));
    EXPECT_FALSE(tool.hasPrivateKey());
    // A refused load leaves the tool without a key, and using it then yields an empty result.
    EXPECT_FALSE(tool.RSADecryptData(std::string(256, 'a')));
    EXPECT_FALSE(tool.loadPublicKeyWithFilePath("/nonexistent/key.der"));
    EXPECT_FALSE(tool.RSAEncryptString("x"));

    // A certificate whose signature was altered is not trusted.
    std::ifstream in(der, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A DER certificate ends with its signature, so this byte lies inside it, and XOR with a
    // non-zero value always changes it.
    bytes[bytes.size() - 5] ^= 0x5a;
    auto tampered = std::filesystem::temp_directory_path() / ("tampered_" + std::to_string(::getpid()) + ".der");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load.
    std::ofstream(tampered, std::ios::binary) << bytes;
    EXPECT_FALSE(tool.loadPublicKeyWithFilePath(tampered.string()));
    std::filesystem::remove(tampered);

    // Outside its dates it is not trusted either.
    auto clock = fd::ManualClock::install(5'000'000'000.0);  // year 2128
    EXPECT_FALSE(tool.loadPublicKeyWithFilePath(der));
    EXPECT_FALSE(tool.loadPrivateKeyPassword(p12, "71owl"));
    // The same tool now accepts both files, so the earlier refusals left nothing behind that
    // blocks it.
    clock->set(1'700'000'000.0);
    EXPECT_TRUE(tool.loadPublicKeyWithFilePath(der));
    EXPECT_TRUE(tool.loadPrivateKeyPassword(p12, "71owl"));
    fd::setClock(nullptr);
}

}  // namespace

// The passport's login, as any local program may send it: what it takes before deciphering, and
// how wrong passwords slow an account's further tries and no other account's.
#include <httplib.h>

#include "peers/http/accounts/AccountService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <string>
#include <thread>

namespace {

// The password enciphered as the app does: one PKCS#1 v1.5 block of the passport's key, in hex.
std::string encipher(const std::string& password) {
    BIO* bio = BIO_new_mem_buf(peer::AccountService::kPassportPrivateKeyPem, -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    std::string out(static_cast<size_t>(EVP_PKEY_get_size(key)), '\0');
    size_t length = out.size();
    EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                     reinterpret_cast<const unsigned char*>(password.data()), password.size());
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        hex += digits[static_cast<unsigned char>(out[i]) >> 4];
        hex += digits[static_cast<unsigned char>(out[i]) & 15];
    }
    return hex;
}

// A passport peer with two accounts, on a clock the test moves.
struct Passport {
    peer::HttpPeer http;
    peer::AccountService accounts;
    std::atomic<int64_t> nowMs{1'700'000'000'000};

    Passport() {
        http.start();
        peer::HostPeers hosts;
        hosts.add("passport", http);
        hosts.add("web_api", http);
        accounts.install(hosts);
        accounts.addAccount({"anna", "anna-1234", 1, "Anna"});
        accounts.addAccount({"bert", "bert-1234", 2, "Bert"});
        accounts.setClock([this] { return nowMs.load(); });
    }

    // The passport's "code" for a login with this enciphered password; -1 without an answer.
    int login(const std::string& account, const std::string& p3) {
        const std::string mid = "device-1";
        std::string vcode = peer::AccountService::md5Upper(account + mid + "1" + "Tq7x").substr(8, 8);
        for (char& c : vcode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        httplib::Client client("127.0.0.1", http.port());
        client.set_read_timeout(120);
        auto got = client.Post("/pso/domclientunionlogin",
                               httplib::Params{{"username", account}, {"ctype", "1"}, {"mid", mid}, {"vcode", vcode},
                                               {"loginflag", "0"}, {"p3", p3}, {"source", "kestrow-ios"},
                                               {"rsakeyversion", "1"}, {"vptype", "RSA2"}});
        if (!got) return -1;
        const auto body = nlohmann::json::parse(got->body, nullptr, false);
        return body.is_object() && body.contains("code") ? body["code"].get<int>() : -1;
    }
};

}  // namespace

// An enciphered password longer than the key holds (one block) is refused with the passport's
// password-format code before any of it is deciphered, while another account's right login beside
// it goes through.
TEST(PassportLogin, AnEncipheredPasswordLongerThanTheKeyHoldsIsRefusedAtOnce) {
    Passport passport;
    const std::string block = encipher("anna-1234");
    ASSERT_EQ(block.size(), 256u);
    std::string huge;
    while (huge.size() < (size_t(14) << 20)) huge += block;
    std::atomic<int> hugeCode{-2};
    std::thread hostile([&] { hugeCode = passport.login("anna", huge); });
    EXPECT_EQ(passport.login("bert", encipher("bert-1234")), 0);
    hostile.join();
    EXPECT_EQ(hugeCode.load(), 3);
    EXPECT_EQ(passport.login("anna", block + block), 3);
    EXPECT_EQ(passport.login("anna", block), 0);
    // Only the two right logins were deciphered (compared by size: the long one would print 14 MiB).
    const auto deciphered = passport.accounts.decipheredPasswords();
    ASSERT_EQ(deciphered.size(), 2u);
    EXPECT_EQ(deciphered[0], "bert-1234");
    EXPECT_EQ(deciphered[1], "anna-1234");
}

// Three wrong passwords in a row make the account's next try wait a second, each further wrong
// one doubling the wait; meanwhile even its right password is refused (code 99, "try later"), on
// the passport and on the messaging peer's check alike, and the other account logs in throughout.
// A right password clears the count.
TEST(PassportLogin, WrongPasswordsSlowTheirAccountAndNoOther) {
    Passport passport;
    const std::string wrong = encipher("anna-0000"), right = encipher("anna-1234"), bert = encipher("bert-1234");
    struct Step {
        int64_t laterMs;
        const std::string* p3;
        int code;
    };
    const Step steps[] = {
        {0, &wrong, 6},    {0, &wrong, 6},   {0, &wrong, 6},     // three free tries
        {0, &right, 99},   {999, &right, 99},                    // the next waits a second
        {1, &wrong, 6},                                          // the fourth wrong: two seconds
        {1999, &right, 99}, {1, &right, 0},                      // right again: the count is cleared
        {0, &wrong, 6},    {0, &wrong, 6},   {0, &right, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        passport.nowMs += steps[i].laterMs;
        EXPECT_EQ(passport.login("anna", *steps[i].p3), steps[i].code);
        EXPECT_EQ(passport.login("bert", bert), 0);
    }
    // The messaging peer's check counts with the passport.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(passport.accounts.passwordHolder("anna", "anna-0000"));
    EXPECT_FALSE(passport.accounts.passwordHolder("anna", "anna-1234"));
    EXPECT_EQ(passport.login("anna", right), 99);
    EXPECT_EQ(passport.accounts.passwordHolder("bert", "bert-1234"), 2u);
    passport.nowMs += 1000;
    EXPECT_EQ(passport.accounts.passwordHolder("anna", "anna-1234"), 1u);
}

// A social login's registration takes a nickname of a name's length, and of the accounts it
// registered and that were never bound only the newest thousand stay.
TEST(PassportLogin, SocialRegistrationsAreBoundedInLengthAndNumber) {
    Passport passport;
    httplib::Client client("127.0.0.1", passport.http.port());
    auto registered = [&](const std::string& nickname) -> int64_t {
        auto got = client.Post("/comm/thirdlogin/register",
                               httplib::Params{{"openid", "o1"}, {"accesstoken", "t1"}, {"nickname", nickname}});
        const auto body = nlohmann::json::parse(got ? got->body : "", nullptr, false);
        if (!body.is_object() || body.value("respCode", -1) != 0) return -1;
        return body["respData"].value("uid", int64_t(-1));
    };
    EXPECT_EQ(registered(std::string(257, 'n')), -1);
    const int64_t first = registered(std::string(256, 'n'));
    ASSERT_GT(first, 0);
    int64_t last = first;
    for (int i = 0; i < 1000; ++i) last = registered("小王");
    EXPECT_EQ(last, first + 1000);
    EXPECT_FALSE(passport.accounts.hasAccount(static_cast<uint64_t>(first)));
    EXPECT_TRUE(passport.accounts.hasAccount(static_cast<uint64_t>(first + 1)));
    EXPECT_TRUE(passport.accounts.hasAccount(static_cast<uint64_t>(last)));
    EXPECT_EQ(passport.accounts.displayName(static_cast<uint64_t>(last)), "小王");
}

/*
 * Drives the pay centre service over real connections: form posts to a TLS server that answers in
 * enciphered JSON, and page requests to a plain HTTP server for the web payment. The fixture
 * starts both, gives the service a balance of 10 and tickets for two users, and collects what the
 * seller is told of paid orders. The payment tests create an order, have its channel, the web page
 * or the balance pay it, and read status and balance back. Pay ids are numbered in order of issue,
 * so requests within a test cannot be reordered freely.
 */
#include <httplib.h>

#include "peers/http/payment/PayCentreService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace {

// Triple DES takes 24 bytes of key, so the test's own decipherment reads the first half of these
// 48 characters. The service is given the whole string and must use the same half for its replies
// to be readable here.
constexpr const char* kPayCentreTestKey = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
constexpr const char* kPayCentreTestIv = "20261215";
constexpr const char* kPayCentreWeChatId = "wx1234567890abcdef";
// `printf %s wx1234567890abcdef | openssl enc -des-ede3-cbc -K <hex of the key's first 24 bytes>
// -iv <hex of the vector> -base64 -A`
constexpr const char* kPayCentreWeChatIdEnciphered = "sqiMdP9Fxi75GqrPYIo07IR2yDYbOGjR";
constexpr const char* kPayCentreDemoTicket = "UID=10000001&TK=t7";
constexpr const char* kPayCentreDemoCookie = "PPU=\"UID=10000001&TK=t7\"; ";
constexpr const char* kPayCentreShopTicket = "UID=10000002&TK=s3";

// The test's own reading of a reply: Base64, then 3DES-EDE3-CBC with PKCS#7 padding.
std::string payCentreDecipher(const std::string& base64) {
    std::string bytes(base64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(base64.data()), int(base64.size()));
    if (n < 0) return "";
    // EVP_DecodeBlock counts padding characters as decoded zero bytes. A 16-byte cipher text is 24
    // characters ending in two equals signs: it returns 18, and taking off 2 restores 16. Without
    // this the length would not be a multiple of the 8-byte block and the last step would fail.
    bytes.resize(size_t(n) - std::count(base64.begin(), base64.end(), '='));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(bytes.size() + 8, '\0');
    int written = 0, last = 0;
    // The steps run in order and stop at the first failure. The final one writes behind the bytes
    // already written and fails on broken padding or an incomplete block; the context is freed
    // either way before the result is looked at.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kPayCentreTestKey),
                                 reinterpret_cast<const unsigned char*>(kPayCentreTestIv)) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size())) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return "";
    out.resize(size_t(written + last));
    return out;
}

// The TLS server needs certificate files before it can be built, so it is held by pointer and made
// in SetUp, while the page server is a plain member.
class PayCentreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running side by side out of each other's certificate
        // folder; a leftover of the same name is removed first.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pay_centre_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        certificates_ = peer::TestCertificates::create(folder_.string());
        ASSERT_TRUE(certificates_);
        secure_ = std::make_unique<peer::HttpPeer>(certificates_->tlsOptions());
        ASSERT_GT(secure_->start(), 0);
        ASSERT_GT(pages_.start(), 0);
        peer::PayCentreService::Options options;
        options.key = kPayCentreTestKey;
        options.iv = kPayCentreTestIv;
        options.weChatAppId = kPayCentreWeChatId;
        options.pagesBase = pages_.baseUrl();
        options.balance = "10";
        // An unknown user gets an empty ticket. The two known ones let a test send a genuine
        // ticket that belongs to the wrong account.
        options.ticketOf = [](uint64_t uid) {
            return uid == 10000001 ? std::string(kPayCentreDemoTicket)
                                   : uid == 10000002 ? std::string(kPayCentreShopTicket) : std::string();
        };
        // A payment from the balance is completed while the server handles the post, on a thread
        // other than the test's, hence the lock. Amounts arrive in cents: 8.50 is noted as 850.
        options.onPaid = [this](uint64_t uid, const std::string& orderId, int64_t cents) {
            std::lock_guard lock(toldMutex_);
            told_.push_back(std::to_string(uid) + " " + orderId + " " + std::to_string(cents));
        };
        service_ = std::make_unique<peer::PayCentreService>(options);
        service_->install(*secure_);
        service_->installPages(pages_);
    }
    void TearDown() override {
        // Both servers stop first, before the certificate folder goes and the service is destroyed
        // with the fixture.
        secure_->stop();
        pages_.stop();
        std::filesystem::remove_all(folder_);
    }

    struct Answer {
        int status = 0;
        std::string body;
        nlohmann::json json;  // the deciphered reply, null when it is none
    };

    Answer post(const std::string& path, const std::string& form, const std::string& cookie = kPayCentreDemoCookie,
                const std::string& type = "application/x-www-form-urlencoded") {
        // Verification compares the certificate with the host name, so the client connects by name
        // here, unlike the plain client for the pages.
        httplib::SSLClient client("localhost", secure_->port());
        client.set_ca_cert_path(certificates_->caFile.c_str());
        client.enable_server_certificate_verification(true);
        httplib::Headers headers;
        // An empty cookie sends no Cookie header at all, rather than an empty one.
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto result = client.Post(path, headers, form, type);
        Answer answer;
        if (!result) return answer;
        answer.status = result->status;
        answer.body = result->body;
        // Replies that are not enciphered, such as HTML, are kept in body and leave json null. A
        // discarded value would throw when indexed; a null one yields null members, so a
        // comparison fails instead.
        answer.json = nlohmann::json::parse(payCentreDecipher(result->body), nullptr, false);
        if (answer.json.is_discarded()) answer.json = nullptr;
        return answer;
    }

    std::string get(const std::string& target, const std::string& cookie = "") {
        httplib::Client client("127.0.0.1", pages_.port());
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto result = client.Get(target, headers);
        return result && result->status == 200 ? result->body : "";
    }

    // A payment order's seventeen fields with `channel`, `accountpay` and `money`.
    static std::string payForm(const std::string& channel, const std::string& accountpay, const std::string& money,
                               const std::string& appid = "") {
        // Channel 117 is WeChat, 119 Alipay, 101 the web page, and empty means none. accountpay 1
        // lets the balance contribute and 2 leaves it alone. The order id is O1 whatever the
        // payment, so the seller's notes differ by amount. appid is inserted as given, so a caller
        // passes Base64 through escaped() first.
        return "channelId=" + channel + "&accountpay=" + accountpay +
               "&starttime=1&endtime=2&platfrom=app&buyAccountId=10000001&merId=M1&sign=S&orderId=O1&orderMoney=" +
               money + "&validPayTime=&productName=%E7%B2%BE%E5%93%81&productDesc=d&notifyUrl=&appid=" + appid +
               "&extensionInfo=&payfrom=10";
    }
    static std::string rechargeForm(const std::string& channel, const std::string& transType, const std::string& money,
                                    const std::string& appid = "") {
        // The balance is the target here, so there is no accountpay field. The tests see transType
        // 0 and 2 accepted, and 3 or an empty one refused.
        return "channelId=" + channel + "&buyAccountId=10000001&merId=&payfrom=10&orderMoney=" + money +
               "&productDesc=d&productName=n&notifyUrl=&transType=" + transType + "&appid=" + appid +
               "&platfrom=app&orderId=&extensionInfo=";
    }
    // Escapes what is not an unreserved URL character. Base64 needs this because a plus sign in a
    // form body reads as a space; a slash, 0x2F, becomes %2F.
    static std::string escaped(const std::string& text) {
        std::string out;
        // Taken as unsigned: a negative char is not valid for isalnum and would print as more than
        // two hex digits.
        for (unsigned char c : text) {
            if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += char(c);
            } else {
                char hex[4];
                snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    }

    std::filesystem::path folder_;
    std::optional<peer::TestCertificates> certificates_;
    std::unique_ptr<peer::HttpPeer> secure_;
    peer::HttpPeer pages_;
    std::unique_ptr<peer::PayCentreService> service_;
    // What the seller was told of paid orders: "uid orderId cents".
    std::mutex toldMutex_;
    std::vector<std::string> told_;
    // Returns a copy made under the lock, so the caller compares a list that a server thread can
    // no longer change.
    std::vector<std::string> told() {
        std::lock_guard lock(toldMutex_);
        return told_;
    }
};

TEST_F(PayCentreServiceTest, TheCipherIsTheOpensslOne) {
    // A fixed value from the openssl tool catches a mistake that encipher and decipher share,
    // which the round trips below would not show.
    EXPECT_EQ(service_->encipher(kPayCentreWeChatId), kPayCentreWeChatIdEnciphered);
    for (const std::string text : {"", "ascii text", "推广余额充值，中文"})
        EXPECT_EQ(service_->decipher(service_->encipher(text)), text);
    // One has characters outside the alphabet, one is 31 characters long and so no multiple of
    // four, and four characters make three bytes, less than a block. Bad input gives no value
    // rather than empty text, which is itself a valid plain text.
    for (const std::string bad : {"not base64!", "sqiMdP9Fxi75GqrPYIo07IR2yDYbOGj", "QUJD", ""})
        EXPECT_EQ(service_->decipher(bad), std::nullopt) << bad;
}

TEST_F(PayCentreServiceTest, AccountInformationIsEncipheredAndEveryRequestIsRecorded) {
    auto answer = post(peer::PayCentreService::kGetInfo, "merid=M1&userid=10000001&platfrom=app");
    ASSERT_EQ(answer.status, 200);
    ASSERT_FALSE(answer.json.is_null()) << answer.body;
    EXPECT_EQ(answer.json["res_code"], "0");
    EXPECT_EQ(answer.json["accountinfo"]["money"], "10.00");
    EXPECT_FALSE(answer.json["accountinfo"]["account_name"].get<std::string>().empty());
    EXPECT_FALSE(answer.json["info"]["mer_name"].get<std::string>().empty());

    auto records = service_->recordsTo(peer::PayCentreService::kGetInfo);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].body, "merid=M1&userid=10000001&platfrom=app");
    EXPECT_EQ(records[0].form[1], std::make_pair(std::string("userid"), std::string("10000001")));
    bool cookieSeen = false;
    // rfind with position 0 tests for a prefix, since more text follows the ticket in the cookie.
    for (const auto& [name, value] : records[0].headers)
        cookieSeen |= name == "Cookie" && value.rfind("PPU=\"UID=10000001&TK=t7\"", 0) == 0;
    EXPECT_TRUE(cookieSeen);
    EXPECT_TRUE(records[0].refusal.empty());
}

TEST_F(PayCentreServiceTest, RequestsFailingACheckAreRefused) {
    // Each case breaks one check: content type, missing platfrom, its value, no cookie, a wrong
    // TK, another user's id, an empty id and one with a letter.
    struct Case {
        std::string form, cookie, type;
    } cases[] = {
        {"merid=&userid=10000001&platfrom=app", kPayCentreDemoCookie, "text/plain"},
        {"merid=&userid=10000001", kPayCentreDemoCookie, "application/x-www-form-urlencoded"},
        {"merid=&userid=10000001&platfrom=platform", kPayCentreDemoCookie, "application/x-www-form-urlencoded"},
        {"merid=&userid=10000001&platfrom=app", "", "application/x-www-form-urlencoded"},
        {"merid=&userid=10000001&platfrom=app", "PPU=\"UID=10000001&TK=t6\"", "application/x-www-form-urlencoded"},
        {"merid=&userid=19000001&platfrom=app", kPayCentreDemoCookie, "application/x-www-form-urlencoded"},
        {"merid=&userid=&platfrom=app", kPayCentreDemoCookie, "application/x-www-form-urlencoded"},
        {"merid=&userid=1x&platfrom=app", kPayCentreDemoCookie, "application/x-www-form-urlencoded"},
    };
    for (const auto& c : cases) {
        auto answer = post(peer::PayCentreService::kGetInfo, c.form, c.cookie, c.type);
        // A refusal is still a 200 reply in cipher; res_code 1 marks it, and the reason stays in
        // the service's record.
        EXPECT_EQ(answer.status, 200) << c.form;
        EXPECT_EQ(answer.json.value("res_code", ""), "1") << c.form << " " << c.cookie << " " << c.type;
        EXPECT_FALSE(answer.json.contains("accountinfo")) << c.form;
        EXPECT_FALSE(service_->records().back().refusal.empty()) << c.form;
    }
    EXPECT_EQ(service_->refusals().size(), std::size(cases));
}

TEST_F(PayCentreServiceTest, PaymentsByChannelAndTheirConfirmation) {
    // WeChat: its app id must decipher to WeChat's id; the seven fields come back.
    auto wrongId = post(peer::PayCentreService::kCreatePay, payForm("117", "2", "25.00", escaped(service_->encipher("wx0000000000000000"))));
    // The refused request takes no number, so the next payment is P1.
    EXPECT_EQ(wrongId.json["res_code"], "1");
    auto weChat = post(peer::PayCentreService::kCreatePay, payForm("117", "1", "25.00", escaped(kPayCentreWeChatIdEnciphered)));
    ASSERT_EQ(weChat.json["res_code"], "0") << weChat.json.dump();
    EXPECT_EQ(weChat.json["orderinfo"]["payid"], "P1");
    EXPECT_EQ(weChat.json["orderinfo"]["cashmoney"], "15.00");  // 25.00 less the balance of 10
    const auto& wx = weChat.json["appinfo"];
    EXPECT_EQ(wx["appid"], kPayCentreWeChatId);
    for (const char* key : {"partnerid", "prepayid", "noncestr", "package", "sign"})
        EXPECT_FALSE(wx.value(key, "").empty()) << key;
    EXPECT_EQ(std::to_string(std::stoul(wx["timestamp"].get<std::string>())), wx["timestamp"]);
    // WeChat's server knows the order by its prepay id: the merchant, the product and the part
    // WeChat takes, for its app to show.
    const auto order = service_->channelOrders()(wx["prepayid"].get<std::string>());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->merchant, "Qv支付");
    EXPECT_EQ(order->item, "精品");
    EXPECT_EQ(order->amount, "15.00");
    EXPECT_FALSE(service_->channelOrders()("wx-unknown"));

    // Alipay: the fourteen keys, sign and sign_type.
    auto alipay = post(peer::PayCentreService::kCreatePay, payForm("119", "2", "8.50"));
    ASSERT_EQ(alipay.json["res_code"], "0");
    EXPECT_EQ(alipay.json["orderinfo"]["payid"], "P2");
    const auto& ali = alipay.json["appinfo"];
    for (const char* key : {"partner", "seller_id", "out_trade_no", "subject", "body", "total_fee", "notify_url", "service",
                            "payment_type", "_input_charset", "it_b_pay", "show_url", "appenv", "app_id", "sign", "sign_type"})
        EXPECT_TRUE(ali.contains(key)) << key;
    // Fourteen order keys plus sign and sign_type; with the checks above, the size shows that no
    // other key is sent.
    EXPECT_EQ(ali.size(), 16u);
    EXPECT_EQ(ali["total_fee"], "8.50");
    EXPECT_EQ(ali["subject"], "精品");

    // The web page: the HTML of a form leading to the pay centre's web payment.
    auto web = post(peer::PayCentreService::kCreatePay, payForm("101", "2", "8.50"));
    EXPECT_TRUE(web.json.is_null());
    EXPECT_NE(web.body.find("<form"), std::string::npos);
    EXPECT_NE(web.body.find(pages_.baseUrl() + peer::PayCentreService::kWapPay), std::string::npos);
    // Paid on the page with the payer's ticket: its result page follows.
    EXPECT_EQ(get(std::string(peer::PayCentreService::kWapPay) + "?pay_id=P3&kind=pay").find("apppayreturn"),
              std::string::npos);
    // P3 is the web payment issued above. Asking for it with the payer's cookie is what pays it,
    // while the same request without a cookie just before does not lead to the result page.
    EXPECT_NE(get(std::string(peer::PayCentreService::kWapPay) + "?pay_id=P3&kind=pay", kPayCentreDemoCookie)
                  .find(pages_.baseUrl() + "/payservice/apppayreturn?pay_id=P3"),
              std::string::npos);

    // Confirmation: only a payment its channel paid, issued to that user.
    EXPECT_TRUE(service_->channelPaid(wx["prepayid"].get<std::string>()));
    struct Case {
        std::string form;
        std::string resCode, status;
    } cases[] = {
        {"payid=P1&userid=10000001&platfrom=app", "0", "success"},
        {"payid=P2&userid=10000001&platfrom=app", "0", "waiting"},
        {"payid=P3&userid=10000001&platfrom=app", "0", "success"},
        {"payid=P9&userid=10000001&platfrom=app", "1", ""},
        {"payid=&userid=10000001&platfrom=app", "1", ""},
    };
    for (const auto& c : cases) {
        auto answer = post(peer::PayCentreService::kGetOrder, c.form);
        EXPECT_EQ(answer.json["res_code"], c.resCode) << c.form;
        if (!c.status.empty()) EXPECT_EQ(answer.json["orderinfo"]["status"], c.status) << c.form;
    }
    EXPECT_EQ(post(peer::PayCentreService::kGetOrder, "payid=P1&userid=10000001&platfrom=app").json["orderinfo"]["cashmoney"], "15.00");
    EXPECT_EQ(service_->issuedPayIds(), (std::vector<std::string>{"P1", "P2", "P3"}));
}

// The web payment page pays a payment only for the account it was issued to: another account's
// genuine ticket, a forged one under the payer's id or none are told "订单不存在", by GET or by
// the form's POST, and leave it unpaid; the payer's own ticket pays it.
TEST_F(PayCentreServiceTest, TheWebPaymentPagePaysOnlyForThePaymentsAccount) {
    auto web = post(peer::PayCentreService::kCreatePay, payForm("101", "2", "8.50"));
    ASSERT_NE(web.body.find("<form"), std::string::npos) << web.body;
    const std::string payId = service_->issuedPayIds().back();
    const std::string page = std::string(peer::PayCentreService::kWapPay);
    // Asks over the API with the payer's own ticket, so the page's refusals are judged by what the
    // service holds and not by the page's text alone.
    auto status = [&] {
        return post(peer::PayCentreService::kGetOrder, "payid=" + payId + "&userid=10000001&platfrom=app")
            .json["orderinfo"]
            .value("status", "");
    };
    for (const std::string cookie : {std::string("PPU=\"") + kPayCentreShopTicket + "\"", std::string("PPU=\"UID=10000001&TK=t1\""),
                                     std::string()}) {
        EXPECT_NE(get(page + "?pay_id=" + payId + "&kind=pay", cookie).find("订单不存在"), std::string::npos) << cookie;
        httplib::Client client("127.0.0.1", pages_.port());
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto posted = client.Post(page, headers, "pay_id=" + payId + "&kind=pay", "application/x-www-form-urlencoded");
        ASSERT_TRUE(posted);
        EXPECT_NE(posted->body.find("订单不存在"), std::string::npos) << cookie;
        EXPECT_EQ(status(), "waiting") << cookie;
    }
    {
        std::lock_guard lock(toldMutex_);
        EXPECT_TRUE(told_.empty());
    }
    // The payer comes last: once paid, the payment could no longer show that the others left it
    // waiting.
    EXPECT_NE(get(page + "?pay_id=" + payId + "&kind=pay", kPayCentreDemoCookie).find("apppayreturn?pay_id=" + payId),
              std::string::npos);
    EXPECT_EQ(status(), "success");
}

// A payment by a channel is paid by the channel's word alone: until then (a cancel, a failure) the
// balance stays and nothing is delivered; told twice, it pays and delivers once. The balance pays
// alone at once; a balance part is taken as the channel pays, and one the balance no longer
// covers leaves the payment unpaid.
TEST_F(PayCentreServiceTest, AChannelsWordPaysOnce) {
    auto balance = [this] {
        return post(peer::PayCentreService::kGetInfo, "merid=&userid=10000001&platfrom=app").json["accountinfo"]["money"];
    };
    auto status = [this](const std::string& payId) {
        return post(peer::PayCentreService::kGetOrder, "payid=" + payId + "&userid=10000001&platfrom=app").json["orderinfo"]["status"];
    };
    // Payments and recharges are numbered apart, so this is P1 and the recharge after it R1.
    ASSERT_EQ(post(peer::PayCentreService::kCreatePay, payForm("119", "2", "8.50")).json["res_code"], "0");  // P1
    auto recharge = post(peer::PayCentreService::kCreateRecharge,
                         rechargeForm("117", "0", "5.00", escaped(kPayCentreWeChatIdEnciphered)));  // R1
    ASSERT_EQ(recharge.json["res_code"], "0");
    // A WeChat order is reported paid under its prepay id, an Alipay one under its pay id, so the
    // loop below uses one of each.
    const std::string rechargePrepay = recharge.json["appinfo"]["prepayid"].get<std::string>();
    EXPECT_EQ(status("P1"), "waiting");
    EXPECT_EQ(status("R1"), "waiting");
    EXPECT_EQ(balance(), "10.00");
    EXPECT_TRUE(told().empty());

    // With no channel and accountpay 1 the balance pays at once: 10.00 less 3.00 leaves 7.00, and
    // the seller hears of 300 cents.
    ASSERT_EQ(post(peer::PayCentreService::kCreatePay, payForm("", "1", "3.00")).json["res_code"], "0");  // P2
    EXPECT_EQ(status("P2"), "success");
    EXPECT_EQ(balance(), "7.00");
    EXPECT_EQ(told(), (std::vector<std::string>{"10000001 O1 300"}));

    for (const std::string& reference : {std::string("P1"), rechargePrepay}) {
        EXPECT_TRUE(service_->channelPaid(reference)) << reference;
        EXPECT_TRUE(service_->channelPaid(reference)) << reference;  // taken, not paid twice
    }
    // P2 was paid by the balance and has no channel to report it, P9 was never issued, and R1 is
    // known to its channel by the prepay id instead.
    for (const char* nothing : {"", "P2", "P9", "R1"}) EXPECT_FALSE(service_->channelPaid(nothing)) << nothing;
    EXPECT_EQ(status("P1"), "success");
    EXPECT_EQ(status("R1"), "success");
    // 7.00 plus the recharge of 5.00. The 8.50 of P1 came through Alipay and did not touch the
    // balance, and the recharge is not told to the seller.
    EXPECT_EQ(balance(), "12.00");
    EXPECT_EQ(told(), (std::vector<std::string>{"10000001 O1 300", "10000001 O1 850"}));

    // 25.00 by WeChat with the balance's 12.00: the part is taken as WeChat pays.
    auto part = post(peer::PayCentreService::kCreatePay, payForm("117", "1", "25.00", escaped(kPayCentreWeChatIdEnciphered)));  // P3
    ASSERT_EQ(part.json["orderinfo"]["cashmoney"], "13.00");
    EXPECT_EQ(balance(), "12.00");
    // P3 has not taken its part yet, so P4 is also reckoned against 12.00 and asks 8.00 of WeChat.
    auto spent = post(peer::PayCentreService::kCreatePay, payForm("117", "1", "20.00", escaped(kPayCentreWeChatIdEnciphered)));  // P4
    ASSERT_EQ(spent.json["orderinfo"]["cashmoney"], "8.00");
    EXPECT_TRUE(service_->channelPaid(part.json["appinfo"]["prepayid"].get<std::string>()));
    EXPECT_EQ(balance(), "0.00");
    // P3 used up the 12.00 that P4 counted on, so P4 stays unpaid and the seller is not told. For
    // P3 the seller hears the full 25.00, not WeChat's 13.00.
    EXPECT_FALSE(service_->channelPaid(spent.json["appinfo"]["prepayid"].get<std::string>()));
    EXPECT_EQ(status("P4"), "waiting");
    EXPECT_EQ(told(), (std::vector<std::string>{"10000001 O1 300", "10000001 O1 850", "10000001 O1 2500"}));
}

TEST_F(PayCentreServiceTest, ACoveringBalancePaysAlone) {
    service_->setBalance("25.00");
    // An equal balance covers the order, whatever channel was chosen: cash money only.
    auto covered = post(peer::PayCentreService::kCreatePay, payForm("117", "1", "25.00", escaped(kPayCentreWeChatIdEnciphered)));
    // 25.00 less 25.00 leaves the channel nothing to collect, so the reply has no appinfo to open
    // an app with.
    ASSERT_EQ(covered.json["res_code"], "0");
    EXPECT_EQ(covered.json["orderinfo"]["cashmoney"], "0.00");
    EXPECT_FALSE(covered.json.contains("appinfo"));
    // It is spent: the next order finds nothing left, and without a channel it is refused.
    EXPECT_EQ(post(peer::PayCentreService::kGetInfo, "merid=&userid=10000001&platfrom=app").json["accountinfo"]["money"], "0.00");
    auto nothingLeft = post(peer::PayCentreService::kCreatePay, payForm("", "1", "1.00"));
    EXPECT_EQ(nothingLeft.json["res_code"], "1");
    EXPECT_FALSE(nothingLeft.json.value("res_msg", "").empty());
    // Zero, negative, not a number, more than two decimals and empty. Alipay without the balance
    // is chosen so that the amount alone is at fault.
    for (const std::string money : {"0", "0.00", "-1", "abc", "1.234", ""})
        EXPECT_EQ(post(peer::PayCentreService::kCreatePay, payForm("119", "2", money)).json["res_code"], "1") << money;
}

TEST_F(PayCentreServiceTest, RechargesWithTheGiftQuery) {
    auto limit = post(peer::PayCentreService::kCheckAppBidLimit, "orderMoney=100.00&userId=10000001&platfrom=app");
    EXPECT_EQ(limit.json["data"], "2");
    EXPECT_EQ(limit.json["giftMoney"], 20);
    service_->setBidLimit("1", 0);
    EXPECT_EQ(post(peer::PayCentreService::kCheckAppBidLimit, "orderMoney=100.00&userId=10000001&platfrom=app").json["data"], "1");

    auto weChat = post(peer::PayCentreService::kCreateRecharge, rechargeForm("117", "2", "100.00", escaped(kPayCentreWeChatIdEnciphered)));
    ASSERT_EQ(weChat.json["res_code"], "0") << weChat.json.dump();
    EXPECT_EQ(weChat.json["orderinfo"]["payid"], "R1");
    EXPECT_EQ(weChat.json["appinfo"]["appid"], kPayCentreWeChatId);
    // The recharge counts once its channel reports it: 100.00 on the initial 10.00 makes the
    // 110.00 below.
    EXPECT_TRUE(service_->channelPaid(weChat.json["appinfo"]["prepayid"].get<std::string>()));
    EXPECT_EQ(post(peer::PayCentreService::kGetOrder, "payid=R1&userid=10000001&platfrom=app").json["orderinfo"]["status"], "success");
    // The recharge is on the balance.
    EXPECT_EQ(post(peer::PayCentreService::kGetInfo, "merid=&userid=10000001&platfrom=app").json["accountinfo"]["money"], "110.00");

    auto web = post(peer::PayCentreService::kCreateRecharge, rechargeForm("101", "0", "5.00"));
    EXPECT_NE(web.body.find("<form"), std::string::npos);
    // A recharge returns through dowapresult with pay_charge_id, where a payment uses apppayreturn
    // with pay_id.
    EXPECT_NE(get(std::string(peer::PayCentreService::kWapPay) + "?pay_id=R2&kind=recharge", kPayCentreDemoCookie)
                  .find(pages_.baseUrl() + "/dowapresult?pay_charge_id=R2"),
              std::string::npos);

    // No transType, an unknown one, no channel, and an amount a cent above a million. A recharge
    // cannot fall back on the balance as a payment can.
    for (const auto& form : {rechargeForm("119", "", "5.00"), rechargeForm("119", "3", "5.00"), rechargeForm("", "1", "5.00"),
                             rechargeForm("119", "1", "1000000.01")})
        EXPECT_EQ(post(peer::PayCentreService::kCreateRecharge, form).json["res_code"], "1") << form;
}

TEST_F(PayCentreServiceTest, ScriptedReplies) {
    using Script = peer::PayCentreService::Script;
    Script agent;
    agent.proxyInfoJson = R"({"proxyname":"城东代理","linkman":"王","tel":"010-1","mobile":""})";
    // Scripts for a path are queued and used in the order added, one reply each unless times says
    // otherwise, so the three posts below meet them in turn.
    service_->script(peer::PayCentreService::kCreatePay, agent);
    Script broken;
    broken.status = 502;
    service_->script(peer::PayCentreService::kCreatePay, broken);
    Script plain;
    plain.plainBody = R"({"res_code":"0","res_msg":""})";
    service_->script(peer::PayCentreService::kCreatePay, plain);

    auto proxy = post(peer::PayCentreService::kCreatePay, payForm("119", "2", "1.00"));
    EXPECT_EQ(proxy.json["res_code"], "2");
    EXPECT_EQ(proxy.json["proxyinfo"]["proxyname"], "城东代理");
    EXPECT_EQ(post(peer::PayCentreService::kCreatePay, payForm("119", "2", "1.00")).status, 502);
    // plainBody is sent as it stands, so body is compared and not the deciphered json.
    auto unenciphered = post(peer::PayCentreService::kCreatePay, payForm("119", "2", "1.00"));
    EXPECT_EQ(unenciphered.body, R"({"res_code":"0","res_msg":""})");
    // Scripts used up, the service answers again; scripted replies issued nothing.
    EXPECT_EQ(post(peer::PayCentreService::kCreatePay, payForm("119", "2", "1.00")).json["orderinfo"]["payid"], "P1");

    Script failing;
    failing.resCode = "5";
    failing.resMsg = "系统繁忙";
    // Zero times means without end: the script answers until clearScripts removes it.
    failing.times = 0;
    service_->script(peer::PayCentreService::kGetOrder, failing);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(post(peer::PayCentreService::kGetOrder, "payid=P1&userid=10000001&platfrom=app").json["res_msg"], "系统繁忙");
    service_->clearScripts();
    EXPECT_EQ(post(peer::PayCentreService::kGetOrder, "payid=P1&userid=10000001&platfrom=app").json["res_code"], "0");
}

TEST_F(PayCentreServiceTest, PagesForTheWebScreenAndTheFundsPage) {
    httplib::SSLClient client("localhost", secure_->port());
    client.set_ca_cert_path(certificates_->caFile.c_str());
    client.enable_server_certificate_verification(true);
    auto touch = client.Get("/");
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->status, 200);

    const std::string account = get("/wapaccount?payfrom=6&platfrom=app", kPayCentreDemoCookie);
    for (const char* type : {"0", "1", "2"})
        EXPECT_NE(account.find(pages_.baseUrl() + "/paycenter.capital?transType=" + type), std::string::npos) << account;
    EXPECT_NE(account.find("10.00"), std::string::npos);
    for (const std::string cookie : {"", "PPU=\"UID=10000001&TK=t6\""}) {
        const std::string refused = get("/wapaccount?payfrom=6&platfrom=app", cookie);
        EXPECT_EQ(refused.find("paycenter.capital"), std::string::npos) << cookie;
    }
    // One visit with the right ticket and two without; refused visits are recorded too, and the
    // path is matched without its query.
    EXPECT_EQ(service_->recordsTo("/wapaccount").size(), 3u);
    EXPECT_EQ(service_->recordsTo("/").size(), 1u);
}

}  // namespace

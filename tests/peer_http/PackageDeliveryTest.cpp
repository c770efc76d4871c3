#include <httplib.h>

#include "peers/http/resumes/ResumeDownloadService.h"
#include "peers/http/resumes/ResumePackageService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

constexpr uint64_t kBuyer = 19000004;
constexpr const char* kBuyerCookie = "PPU=\"UID=19000004&TK=t1\"";
constexpr const char* kWord = "word";

// A field of a "buy" link ("orderid", "ordermoney"), as the page writes it.
std::string buyField(const std::string& link, const std::string& name) {
    const size_t at = link.find(";" + name + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + name.size() + 2;
    return link.substr(start, link.find(';', start) - start);
}

// The inner reply of a download request: its "resultcode" and "result".
nlohmann::json innerOf(const httplib::Result& result) {
    if (!result) return nullptr;
    const auto outer = nlohmann::json::parse(result->body, nullptr, false);
    if (!outer.is_object() || !outer.contains("respData")) return nullptr;
    return nlohmann::json::parse(outer["respData"].get<std::string>(), nullptr, false);
}

// A package the page offers, paid for in full by its buyer, adds its downloads to the buyer's
// quota, once; the pay centre's word for another account, another amount or an order the page
// never gave delivers nothing. The contact then comes and uses one. Each package delivers its
// own count.
TEST(PackageDelivery, APaidPackageAddsItsDownloadsToTheQuotaOnce) {
    peer::HttpPeer server;
    ASSERT_GT(server.start(), 0);
    peer::ResumeDownloadService::Options options;
    options.keyWord = kWord;
    options.quotaOf[kBuyer] = 0;
    peer::ResumeDownloadService downloads(options);
    peer::ResumePackageService packages(server.baseUrl());
    packages.setOnBought([&downloads](uint64_t uid, int count) { downloads.addDownloads(uid, count); });
    downloads.install(peer::HostPeers(server));
    packages.install(server);
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers cookie{{"Cookie", kBuyerCookie}};

    const auto page = client.Get(peer::ResumePackageService::kPagePath, cookie);
    ASSERT_TRUE(page);
    std::string order, money, biggerOrder;
    for (const auto& link : peer::ResumePackageService::links(page->body))
        if (link.find("Qvtessel:buy") != std::string::npos) {
            if (order.empty()) {
                order = buyField(link, "orderid");
                money = buyField(link, "ordermoney");
            } else if (buyField(link, "ordermoney") == "80") {
                biggerOrder = buyField(link, "orderid");
            }
        }
    ASSERT_FALSE(biggerOrder.empty()) << "the 30-resume package, 80 yuan: " << page->body;
    ASSERT_FALSE(order.empty()) << page->body;
    ASSERT_EQ(money, "30") << "the 10-resume package";

    const std::string form = "rid=50014&key=" + peer::md5Hex(std::to_string(kBuyer) + kWord);
    auto confirm = [&] {
        return innerOf(client.Post("/doduzor/forwarding/downloadconfirm1", cookie, form, "application/x-www-form-urlencoded"));
    };
    EXPECT_EQ(confirm()["resultcode"], -99);

    struct Case {
        const char* name;
        uint64_t uid;
        std::string orderId;
        int64_t cents;
        int left;
    } cases[] = {
        {"another account", 19000001, order, 3000, 0},
        {"another amount", kBuyer, order, 2999, 0},
        {"an order never given", kBuyer, "1", 3000, 0},
        {"the buyer's payment", kBuyer, order, 3000, 10},
        {"told again", kBuyer, order, 3000, 10},
    };
    for (const auto& c : cases) {
        packages.paid(c.uid, c.orderId, c.cents);
        EXPECT_EQ(downloads.downloadsLeft(kBuyer), c.left) << c.name;
    }
    EXPECT_EQ(downloads.downloadsLeft(19000001), 3) << "the other account keeps its own quota";

    const auto offered = confirm();
    EXPECT_EQ(offered["resultcode"], 0) << offered.dump();
    EXPECT_EQ(offered["result"]["msgContent"], "下载该简历将使用1份简历下载数，您还剩10份");
    const auto downloaded = innerOf(
        client.Post("/doduzor/downloadresumewithcheck", cookie, form, "application/x-www-form-urlencoded"));
    EXPECT_EQ(downloaded["resultcode"], 0) << downloaded.dump();
    EXPECT_EQ(downloaded["phoneNumber"], peer::ResumeDownloadService::phoneOf("50014"));
    EXPECT_EQ(downloads.downloadsLeft(kBuyer), 9);

    // The other package delivers its own count.
    packages.paid(kBuyer, biggerOrder, 8000);
    EXPECT_EQ(downloads.downloadsLeft(kBuyer), 39);
}

}  // namespace

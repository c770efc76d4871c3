#include <httplib.h>

#include "peers/http/messages/RecruitService.h"
#include "peers/http/payment/AdvertService.h"
#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/payment/TopPlacementService.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "peers/http/publishing/OptimizeService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/PhoneLookService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using KeptStore = std::shared_ptr<peer::PeerStore>;
using KeptJson = nlohmann::json;

const httplib::Headers kPaidTicket{{"Cookie", "PPU=\"UID=10000001&TK=t\""}};
const httplib::Headers kOtherPaidTicket{{"Cookie", "PPU=\"UID=10000002&TK=t\""}};

KeptJson paidReply(const httplib::Result& got) {
    return got && got->status == 200 ? KeptJson::parse(got->body, nullptr, false) : KeptJson();
}

// One start of paid promotion's three services over one post record set, the sample post of
// demo's (on top) set as the app sets it, before the store is given.
struct PromotionStart {
    std::shared_ptr<peer::BusinessPosts> posts = std::make_shared<peer::BusinessPosts>();
    peer::TopPlacementService top;
    peer::AdvertService adverts;
    peer::HttpPeer http;

    PromotionStart(const KeptStore& store, int64_t sampleStart) {
        top.setClock([] { return int64_t(500); });
        top.setBusinessPosts(posts);
        adverts.setBusinessPosts(posts);
        posts->setState(10000001, "30002", R"({"istop":1,"isadvt":0,"iscpc":0,"cantop":0,"canadvt":1,"cancpc":1})",
                        "收银员");
        top.setPlacement(10000001, "30002", 0, sampleStart, sampleStart + 1000);
        // An account the person never touches.
        top.setPlacement(10000003, "30005", 0, sampleStart, sampleStart + 1000);
        posts->keepIn(store);
        top.keepIn(store);
        adverts.readKept();
        top.install(http);
        adverts.install(http);
    }
    KeptJson post(const char* path, const std::string& form, const httplib::Headers& ticket = kPaidTicket) {
        httplib::Client client("127.0.0.1", http.port());
        return paidReply(client.Post(path, ticket, form, "application/x-www-form-urlencoded"));
    }
    KeptJson get(const std::string& pathAndQuery) {
        httplib::Client client("127.0.0.1", http.port());
        return paidReply(client.Get(pathAndQuery, kPaidTicket));
    }
    std::string startCampaign(const std::string& infoId) {
        const KeptJson got = post(peer::AdvertService::kCommitPath, "userId=10000001&infoId=" + infoId +
                                                                    "&opType=1&cateIds=12&localIds=1&bid=0.5&buget=50");
        return got.is_object() ? got.value("errMsg", "") : "(no reply)";
    }
};

// One start of batch publishing on a day's clock.
struct BatchStart {
    peer::PublishService publish;
    peer::BatchPublishService batch{publish};
    peer::HttpPeer http;
    peer::HostPeers hosts;
    int64_t nowMs = 1765951200000;  // 2025-12-17 06:00 UTC

    explicit BatchStart(const KeptStore& store) {
        batch.setClock([this] { return nowMs; });
        batch.keepIn(store);
        hosts.add("recruit_publish", http);
        hosts.add("web_api", http);
        batch.install(hosts);
    }
    // The vacancies left today for the ticket's user.
    std::string left(const httplib::Headers& ticket = kPaidTicket) {
        httplib::Client client("127.0.0.1", http.port());
        const KeptJson got = paidReply(client.Post(peer::BatchPublishService::kPostCountPath, ticket, "",
                                             "application/x-www-form-urlencoded"));
        return got.is_object() && got.contains("result") ? got["result"].value("count", KeptJson()).dump() : "(no reply)";
    }
};

// One start of the message hub, whose free resumes of the day an account claims.
struct HubStart {
    peer::RecruitService hub;
    peer::HttpPeer http;
    int64_t nowMs = 1765951200000;  // 2025-12-17 06:00 UTC

    explicit HubStart(const KeptStore& store) {
        hub.setClock([this] { return nowMs; });
        hub.keepIn(store);
        hub.install(peer::HostPeers(http));
    }
    // The claim's "resultcode" inside "respData", 0 when the free resumes were given.
    std::string claim() {
        httplib::Client client("127.0.0.1", http.port());
        const std::string key = peer::md5Hex("10000001" + std::string(peer::RecruitService::kDefaultKeyWord));
        const KeptJson got = paidReply(client.Get("/doduzor/forwarding/getresumefree?key=" + key, kPaidTicket));
        if (!got.is_object() || !got.contains("respData")) return "(no reply)";
        if (!got["respData"].is_string()) return "0";
        return KeptJson::parse(got["respData"].get<std::string>(), nullptr, false).value("resultcode", KeptJson()).dump();
    }
    // The times of the account's resume messages, then of its team messages.
    std::string messageTimes(const httplib::Headers& ticket = kPaidTicket) {
        httplib::Client client("127.0.0.1", http.port());
        const KeptJson resumes = paidReply(client.Get("/doduzor/forwarding/messageresumelist", ticket));
        const KeptJson team = paidReply(client.Get("/doduzor/getmsgflow", ticket));
        if (!resumes.is_object() || !resumes["respData"].is_array() || !team.is_object() || !team["respData"].is_array())
            return "(no reply)";
        std::string out;
        for (const auto& r : resumes["respData"]) out += r.value("sortid", KeptJson()).dump() + " ";
        out += "team";
        for (const auto& m : team["respData"]) out += " " + m.value("msgTimestamp", KeptJson()).dump();
        return out;
    }
};

// One start of the phone looks: the times of an account's looks, newest first.
std::string lookTimes(const KeptStore& store, int64_t nowMs, const httplib::Headers& ticket = kPaidTicket) {
    peer::PhoneLookService looks;
    looks.setClock([nowMs] { return nowMs; });
    looks.keepIn(store);
    peer::HttpPeer http;
    looks.install(http);
    if (http.start() <= 0) return "(no peer)";
    httplib::Client client("127.0.0.1", http.port());
    const KeptJson got = paidReply(client.Get(std::string(peer::PhoneLookService::kPath) + "?p=1", ticket));
    if (!got.is_object() || !got["respData"].is_string()) return "(no reply)";
    const KeptJson inner = KeptJson::parse(got["respData"].get<std::string>(), nullptr, false);
    if (!inner.is_object() || !inner["result"].is_array()) return "(no reply)";
    std::string out;
    for (const auto& look : inner["result"]) out += look.value("sortid", KeptJson()).dump() + " ";
    return out;
}

// One start of the my-posts calls: the ids of the ticket's user's posts, as the list gives them.
std::string myPostIds(const KeptStore& store, const std::string& deleteId = "",
                      const httplib::Headers& ticket = kPaidTicket) {
    peer::HttpPeer http;
    peer::installPostingReplies(http, store);
    if (http.start() <= 0) return "(no peer)";
    httplib::Client client("127.0.0.1", http.port());
    if (!deleteId.empty()) client.Get("/comm/transimit/postdelete?tid=" + deleteId, ticket);
    const KeptJson got = paidReply(client.Get("/comm/getpostlist?pageNum=1&pageSize=100", ticket));
    if (!got.is_object() || !got["respData"].is_array()) return "(no reply)";
    std::string ids;
    for (const auto& post : got["respData"]) ids += post["postId"].dump() + " ";
    return ids;
}

// One start of the pay centre, with the orders its sellers were told of.
struct PayCentreStart {
    std::unique_ptr<peer::PayCentreService> centre;
    std::string told;
    peer::HttpPeer http;

    explicit PayCentreStart(const KeptStore& store) {
        peer::PayCentreService::Options options;
        options.key = std::string(48, '7');
        options.iv = "12345678";
        options.onPaid = [this](uint64_t, const std::string& orderId, int64_t) { told += orderId + " "; };
        centre = std::make_unique<peer::PayCentreService>(options);
        centre->keepIn(store);
        centre->install(http);
    }
    KeptJson call(const char* path, const std::string& form) {
        httplib::Client client("127.0.0.1", http.port());
        auto got = client.Post(path, kPaidTicket, "platfrom=app&" + form, "application/x-www-form-urlencoded");
        auto plain = got && got->status == 200 ? centre->decipher(got->body) : std::nullopt;
        return plain ? KeptJson::parse(*plain, nullptr, false) : KeptJson();
    }
    // A payment of 30 yuan for the order, from the balance or through Alipay ("119"); its id.
    std::string pay(const std::string& orderId, const std::string& channel = "") {
        const KeptJson got = call(peer::PayCentreService::kCreatePay,
                              "buyAccountId=10000001&channelId=" + channel + "&accountpay=" + (channel.empty() ? "1" : "2") +
                                  "&starttime=1&endtime=2&merId=1&sign=s&orderId=" +
                                  orderId + "&orderMoney=30&validPayTime=1&productName=n&productDesc=d&notifyUrl=u"
                                            "&appid=a&extensionInfo=e&payfrom=1");
        return got.is_object() && got.contains("orderinfo") ? got["orderinfo"].value("payid", "") : "(refused)";
    }
    std::string status(const std::string& payId) {
        const KeptJson got = call(peer::PayCentreService::kGetOrder, "userid=10000001&payid=" + payId);
        if (!got.is_object()) return "(no reply)";
        return got.contains("orderinfo") ? got["orderinfo"].value("status", "") : got.value("res_msg", "");
    }
};

}  // namespace

// Paid promotion's post records, batch publishing's quota and shop, the hub's claims and sample
// messages, the phone looks and the pay centre's payments,
// each changed by one start over sockets and read back by the next on the same store; a record of
// the wrong shape is passed over, leaving what it names as it starts.
TEST(PeerStore, KeptPromotionBatchAndPaymentsComeBack) {
    struct Case {
        const char* kind;
        std::string wrongKey, wrongShape;
        std::function<bool(const KeptStore&)> change;
        std::function<std::string(const KeptStore&)> readBack;
        std::string expected;
    };
    const Case cases[] = {
        // A free placement and a campaign on post 30001, kept with the post's state; the sample
        // placements keep the times of the first start: they are made once.
        {"promotion posts", "10000002", R"({"30009":{"title":"店员","bizstate":[],"parts":{}}})",
         [](const KeptStore& store) {
             PromotionStart run(store, 1000);
             if (run.http.start() <= 0) return false;
             const KeptJson top = run.post(peer::TopPlacementService::kCommitPath,
                                       "userId=10000001&infoId=30001&topType=2&opType=1&setHour=2");
             return top.is_object() && top.value("respCode", -9) == 0 && run.startCampaign("30001") == "智能推广已开启";
         },
         [](const KeptStore& store) {
             PromotionStart run(store, 5000);
             if (run.http.start() <= 0) return std::string("(no peer)");
             const KeptJson free = run.get(std::string(peer::TopPlacementService::kInfoPath) + "?infoid=30001&stateId=2");
             const KeptJson sample = run.get(std::string(peer::TopPlacementService::kInfoPath) + "?infoid=30002&stateId=0");
             const KeptJson offers = run.get(std::string(peer::TopPlacementService::kInfoPath) + "?infoid=30003&stateId=-1");
             const KeptJson entry = run.get(std::string(peer::AdvertService::kEntryPath) + "?infoid=30001");
             const KeptJson state = KeptJson::parse(run.posts->stateJson(10000001, "30001"));
             std::string out = "free " + KeptJson(free.value("respCode", -9)).dump() + ", sample from " +
                               (sample.contains("respData") ? sample["respData"].value("startTime", KeptJson()).dump() : "none") +
                               ", 2h offers left " +
                               (offers.contains("respData") ? offers["respData"]["freeTop"][0].value("num", KeptJson()).dump() : "none") +
                               ", campaign " +
                               (entry.contains("respData") ? entry["respData"].value("subscribeId", KeptJson()).dump() + " state " +
                                                                 entry["respData"].value("advtState", KeptJson()).dump()
                                                           : "none") +
                               ", istop " + state.value("istop", KeptJson()).dump() + " isadvt " +
                               state.value("isadvt", KeptJson()).dump();
             // The next campaign's ids follow the kept one's.
             run.startCampaign("30003");
             out += ", next " + KeptJson::parse(run.adverts.entry(10000001, "30003")).value("subscribeId", KeptJson()).dump();
             out += ", other's posts " + std::to_string(run.posts->posts(10000002).size());
             out += ", untouched from " + KeptJson::parse(run.top.placement(10000003, "30005")).value("startTime", KeptJson()).dump();
             return out;
         },
         "free 0, sample from 1000, 2h offers left 2, campaign 7001 state 0, istop 1 isadvt 1, next 7004, other's posts 0, untouched from 1000"},
        // One vacancy used today and the shop's fields; a new day starts the count afresh.
        {"batch publishing", "10000002", R"({"day":20251217,"used":"10","shop":{}})",
         [](const KeptStore& store) {
             BatchStart run(store);
             if (run.http.start() <= 0) return false;
             httplib::Client client("127.0.0.1", run.http.port());
             const KeptJson got = paidReply(client.Post(peer::BatchPublishService::kBatchPublishPath, kPaidTicket,
                                                  httplib::Params{{"jobs", R"([{"jobtitle":"厨师"}])"},
                                                                  {"companyname", "老王餐馆"},
                                                                  {"phone", "13800000000"}}));
             return got.is_object() && got.value("resultcode", -9) == 0;
         },
         [](const KeptStore& store) {
             BatchStart run(store);
             if (run.http.start() <= 0) return std::string("(no peer)");
             const std::string today = run.left();
             const std::string others = run.left(kOtherPaidTicket);
             run.nowMs += 2 * 86400000LL;
             return "left " + today + ", other's " + others + ", two days on " + run.left() + ", shop " +
                    run.batch.lastCompany(10000001).value("phone", "none") + ", other's shop " +
                    run.batch.lastCompany(10000002).dump();
         },
         "left 9, other's 10, two days on 10, shop 13800000000, other's shop {}"},
        // The day's free resumes claimed: none to claim again that day, the full count the next;
        // another account's are untouched.
        {"free resumes claimed", "10000002", R"({"day":"20251217"})",
         [](const KeptStore& store) {
             HubStart run(store);
             if (run.http.start() <= 0) return false;
             return run.claim() == "0" && run.hub.freeResumes(10000001) == 0;
         },
         [](const KeptStore& store) {
             HubStart run(store);
             if (run.http.start() <= 0) return std::string("(no peer)");
             std::string out = "left " + std::to_string(run.hub.freeResumes(10000001)) + ", claim " + run.claim() +
                               ", other's " + std::to_string(run.hub.freeResumes(10000002));
             HubStart next(store);
             next.nowMs += 86400000LL;
             return out + ", next day " + std::to_string(next.hub.freeResumes(10000001));
         },
         "left 0, claim -2, other's 2, next day 2"},
        // The hub's sample messages are made at the account's first request (with no first start
        // given, ending then, a millisecond apart) and read back a day later with those times;
        // another account's, kept in the wrong shape, are made afresh.
        {"hub messages", "10000002", R"({"resumes":[{"name":"李娜"}],"team":[]})",
         [](const KeptStore& store) {
             HubStart run(store);
             return run.http.start() > 0 && run.messageTimes().find(" team ") != std::string::npos;
         },
         [](const KeptStore& store) {
             HubStart run(store);
             run.nowMs += 86400000LL;
             if (run.http.start() <= 0) return std::string("(no peer)");
             return run.messageTimes() + ", other's " + run.messageTimes(kOtherPaidTicket);
         },
         "1765951200000 1765951199998 1765951199997 1765951199996 team 1765951199999, "
         "other's 1766037600000 1766037599998 1766037599997 1766037599996 team 1766037599999"},
        // The phone looks likewise.
        {"phone looks", "10000002", R"([{"name":"赵磊","sortid":"1"}])",
         [](const KeptStore& store) { return lookTimes(store, 1765951200000).size() > 1; },
         [](const KeptStore& store) {
             const int64_t dayOn = 1765951200000 + 86400000LL;
             std::string times = lookTimes(store, dayOn);
             times += ", other's " + lookTimes(store, dayOn, kOtherPaidTicket);
             return times;
         },
         "1765951200000 1765951199999 1765951199998 , other's 1766037600000 1766037599999 1766037599998 "},
        // A post deleted from the my-posts list stays deleted; another account's list is whole.
        {"my posts deleted", "10000002", R"({"postId":1})",
         [](const KeptStore& store) {
             const auto first = peer::ownPostRecords()[0]["postId"].dump();
             return myPostIds(store, first).find(first + " ") == std::string::npos;
         },
         [](const KeptStore& store) {
             const auto first = peer::ownPostRecords()[0]["postId"].dump();
             std::string all;
             for (const auto& post : peer::ownPostRecords()) all += post["postId"].dump() + " ";
             const std::string mine = myPostIds(store), others = myPostIds(store, "", kOtherPaidTicket);
             return std::string(mine.find(first + " ") == std::string::npos ? "gone" : "back") + ", " +
                    std::to_string(std::count(mine.begin(), mine.end(), ' ')) + " of " +
                    std::to_string(std::count(all.begin(), all.end(), ' ')) + " left, other's whole " +
                    (others == all ? "yes" : others);
         },
         "gone, 3 of 4 left, other's whole yes"},
        // Positions a batch optimised stay off that kind's list; another account's list is whole.
        {"optimized items", "10000002", R"({"1":"30101"})",
         [](const KeptStore& store) {
             peer::OptimizeService optimize;
             optimize.keepIn(store);
             peer::HttpPeer http;
             optimize.install(http);
             if (http.start() <= 0) return false;
             httplib::Client client("127.0.0.1", http.port());
             const KeptJson got = paidReply(client.Post(peer::OptimizeService::kBatchPath, kPaidTicket,
                                                  httplib::Params{{"type", "1"}, {"ids", "30101,30102"}}));
             return got.is_object() && got.contains("respData");
         },
         [](const KeptStore& store) {
             peer::OptimizeService optimize;
             optimize.keepIn(store);
             const auto mine = optimize.items(10000001, "1");
             return std::to_string(mine.size()) + " left from " + (mine.empty() ? "none" : mine[0].id) + ", refresh " +
                    std::to_string(optimize.items(10000001, "0").size()) + ", other's " +
                    std::to_string(optimize.items(10000002, "1").size());
         },
         "10 left from 30103, refresh 3, other's 12"},
        // A payment left unpaid is paid by the next start and its seller told then; one paid before is
        // never told again; new ids follow the kept ones.
        {"pay centre payments", "P9", R"({"uid":"10000001","paid":true})",
         [](const KeptStore& store) {
             PayCentreStart unpaid(store);
             if (unpaid.http.start() <= 0 || unpaid.pay("o1", "119") != "P1") return false;
             return unpaid.pay("o2") == "P2" && unpaid.told == "o2 ";
         },
         [](const KeptStore& store) {
             PayCentreStart run(store);
             if (run.http.start() <= 0) return std::string("(no peer)");
             std::string out = "P1 " + run.status("P1");
             run.centre->channelPaid("P1");
             run.centre->channelPaid("P2");
             out += ", then " + run.status("P1");
             out += ", told " + run.told;
             out += ", P9 " + run.status("P9");
             return out + ", next " + run.pay("o3");
         },
         "P1 waiting, then success, told o1 , P9 订单不存在, next P3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TestFolder folder("peer-store-paid");
        const std::string path = (folder.path() / "peers.sqlite").string();
        ASSERT_TRUE(peer::PeerStore::open(path).store->write(c.kind, c.wrongKey, c.wrongShape));
        ASSERT_TRUE(c.change(peer::PeerStore::open(path).store));
        EXPECT_EQ(c.readBack(peer::PeerStore::open(path).store), c.expected);
    }
}

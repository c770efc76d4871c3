#include <httplib.h>

#include "peers/http/payment/AdvertService.h"
#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/BusinessStateService.h"
#include "peers/http/payment/TopPlacementService.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using OwnJson = nlohmann::json;

constexpr uint64_t kDemo = 10000001;
constexpr uint64_t kOther = 10000002;
constexpr int64_t kHourMs = 3600000;
const httplib::Headers kDemoTicket{{"Cookie", "PPU=\"UID=10000001&TK=t\""}};
const httplib::Headers kOtherTicket{{"Cookie", "PPU=\"UID=10000002&TK=t\""}};

// Paid promotion as the app's peers wire it: top placement, intelligent promotion, the state
// reads and the positions on one peer, over one post record set, each account promoting only
// its own positions, on a clock the test moves.
struct PromotionPeer {
    std::shared_ptr<peer::BusinessPosts> posts = std::make_shared<peer::BusinessPosts>();
    peer::BusinessStateService states{posts};
    peer::PositionListService positions;
    peer::TopPlacementService top;
    peer::AdvertService adverts;
    peer::HttpPeer http;
    int64_t nowMs = 1765951200000;  // 2025-12-17 06:00 UTC

    PromotionPeer() {
        auto own = [this](uint64_t user, const std::string& infoId) { return positions.holdsFor(user, infoId); };
        top.setClock([this] { return nowMs; });
        top.setPostOwners(own);
        adverts.setPostOwners(own);
        top.setBusinessPosts(posts);
        adverts.setBusinessPosts(posts);
        positions.setBusinessPosts(posts);
        top.install(http);
        adverts.install(http);
        states.install(http);
        positions.install(http);
    }
    OwnJson get(const std::string& pathAndQuery, const httplib::Headers& ticket = kDemoTicket) {
        httplib::Client client("127.0.0.1", http.port());
        auto got = client.Get(pathAndQuery, ticket);
        return got && got->status == 200 ? OwnJson::parse(got->body, nullptr, false) : OwnJson();
    }
    OwnJson post(const std::string& path, const std::string& form, const httplib::Headers& ticket = kDemoTicket) {
        httplib::Client client("127.0.0.1", http.port());
        auto got = client.Post(path, ticket, form, "application/x-www-form-urlencoded");
        return got && got->status == 200 ? OwnJson::parse(got->body, nullptr, false) : OwnJson();
    }
};

std::string outcome(const OwnJson& reply) {
    if (!reply.is_object()) return "(no reply)";
    return reply.value("respCode", OwnJson()).dump() + " " + reply.value("errMsg", "");
}

std::string withPost(std::string text, const std::string& post) {
    for (size_t at; (at = text.find("{post}")) != std::string::npos;) text.replace(at, 6, post);
    return text;
}

}  // namespace

// Every promotion route that names a post answers a post of another account as one that does
// not exist, and leaves that account's placement and campaign as they were; the same request on
// the account's own post is served.
TEST(PromotionOwnPosts, AnotherAccountsPostIsUnknownOnEveryPromotionRoute) {
    PromotionPeer run;
    ASSERT_GT(run.http.start(), 0);
    // demo's own: a placement on 30001, a campaign (7001) on 30003.
    const int64_t from = run.nowMs, to = run.nowMs + 24 * kHourMs;
    run.top.setPlacement(kDemo, "30001", 0, from, to);
    ASSERT_EQ(outcome(run.post(peer::AdvertService::kCommitPath,
                               "userId=10000001&infoId=30003&opType=1&cateIds=12&localIds=1&bid=0.5&buget=50")),
              "0 智能推广已开启");
    // The other account's vacancy, on top and promoted by that account.
    run.positions.addPublished(kOther, "50001", "厨师", "4000-5000", nlohmann::ordered_json::object());
    run.top.setPlacement(kOther, "50001", 0, from, to);
    ASSERT_EQ(outcome(run.post(peer::AdvertService::kCommitPath,
                               "userId=10000002&infoId=50001&opType=1&cateIds=12&localIds=1&bid=0.5&buget=50", kOtherTicket)),
              "0 智能推广已开启");
    const std::string otherState = run.posts->stateJson(kOther, "50001");
    const std::string otherPlacement = run.top.placement(kOther, "50001");
    const std::string otherCampaign = run.adverts.entry(kOther, "50001");

    struct Case {
        const char* method;
        std::string target;  // path and query, or path
        std::string form;
        std::string own;     // the route's reply on demo's own post
    };
    const std::string top = "/business/top/", advt = "/business/advt/";
    const Case cases[] = {
        {"GET", top + "getinfo?infoid={post}&stateId=-1", "", "30001"},
        {"GET", top + "getinfo?infoid={post}&stateId=0", "", "30001"},
        {"GET", top + "gethourlist?infoId={post}&topType=0", "", "30001"},
        {"GET", top + "getcost?infoid={post}&st=1766102400000&et=1766188800000&t=1", "", "30001"},
        {"POST", top + "topcommit", "userId=10000001&infoId={post}&topType=0&opType=2&setHour=24", "30001"},
        {"POST", top + "topcommit", "userId=10000001&infoId={post}&topType=2&opType=1&setHour=2", "30007"},
        {"POST", top + "canceltop", "infoId={post}&topType=0", "30001"},
        {"GET", advt + "getentry/?infoid={post}", "", "30003"},
        {"POST", advt + "commitadvt",
         "userId=10000001&infoId={post}&opType=2&subscribeId=7001&cateIds=12&localIds=1&bid=0.6&buget=60", "30003"},
        {"POST", advt + "updatestate", "userId=10000001&infoId={post}&state=1&subscribeId=7001", "30003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target + " " + c.form);
        auto ask = [&](const std::string& post) {
            return std::string(c.method) == "GET" ? run.get(withPost(c.target, post))
                                                  : run.post(withPost(c.target, post), withPost(c.form, post));
        };
        EXPECT_EQ(outcome(ask("50001")), "1 该信息不存在");
        // A post no account has is answered alike.
        EXPECT_EQ(outcome(ask("59999")), "1 该信息不存在");
        EXPECT_EQ(ask(c.own).value("respCode", -9), 0);
    }
    EXPECT_EQ(run.posts->stateJson(kOther, "50001"), otherState);
    EXPECT_EQ(run.top.placement(kOther, "50001"), otherPlacement);
    EXPECT_EQ(run.adverts.entry(kOther, "50001"), otherCampaign);
    EXPECT_FALSE(run.posts->knownState(kDemo, "50001"));
    EXPECT_FALSE(run.posts->knownState(kDemo, "59999"));
}

// A placement ends at its end time on the service's clock: from then on its state reads as none
// in force, and the post's flag, the top list and the position show it off top; it may be bought
// again. A set placement (as the sample's) and one bought over the route end alike.
TEST(PromotionOwnPosts, APlacementEndsAtItsEndTime) {
    struct Case {
        const char* what;
        std::string post;
        int64_t hours;
        std::string stateId;
        bool stateFirst;  // read before the post's flags: each read must end it on its own
    };
    const Case cases[] = {
        {"set for three days", "30002", 72, "0", false},
        {"bought free for two hours", "30001", 2, "2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PromotionPeer run;
        ASSERT_GT(run.http.start(), 0);
        const int64_t start = run.nowMs;
        if (c.hours == 72)
            run.top.setPlacement(kDemo, c.post, 0, start, start + c.hours * kHourMs);
        else
            ASSERT_EQ(outcome(run.post(peer::TopPlacementService::kCommitPath,
                                       "userId=10000001&infoId=" + c.post + "&topType=2&opType=1&setHour=2")),
                      "0 ");
        auto seen = [&] {
            OwnJson state;
            if (c.stateFirst) state = run.get("/business/top/getinfo?infoid=" + c.post + "&stateId=" + c.stateId);
            const OwnJson flags = run.get("/business/getstate?infoid=" + c.post);
            const OwnJson listed = run.get("/business/top/getlist?pagenum=1&pagesize=20");
            std::string position = "none";
            for (const auto& p : OwnJson::parse(run.positions.positions(kDemo)))
                if (p.value("jobid", "") == c.post) position = p["bizstate"].value("istop", OwnJson()).dump();
            if (!c.stateFirst) state = run.get("/business/top/getinfo?infoid=" + c.post + "&stateId=" + c.stateId);
            return "state " + outcome(state) + ", istop " +
                   (flags.is_object() ? flags["respData"]["bizstate"].value("istop", OwnJson()).dump() : "?") +
                   ", listed " + (listed.is_object() ? std::to_string(listed["respData"].size()) : "?") +
                   ", position istop " + position;
        };
        run.nowMs = start + c.hours * kHourMs - 1;
        EXPECT_EQ(seen(), "state 0 , istop 1, listed 1, position istop 1");
        run.nowMs += 1;
        EXPECT_EQ(seen(), "state 1 该信息没有置顶, istop 0, listed 0, position istop 0");
        EXPECT_EQ(run.top.placement(kDemo, c.post), "");
        // Ended, the post may be put on top again.
        EXPECT_EQ(outcome(run.post(peer::TopPlacementService::kCommitPath,
                                   "userId=10000001&infoId=" + c.post + "&topType=0&opType=1&setHour=24")),
                  "0 ");
    }
}

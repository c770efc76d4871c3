/*
 * Checks that top placements, campaigns and coupons agree about one post although separate peer
 * services handle them. The fixture hands one posts record to the top, advert, state and position
 * services, and one coupon service to the two that spend coupons. Its helpers send requests
 * through the app's own proxies, let the clock settle and turn what the recorders caught into
 * short texts or lists. A test can so change a post through one service and read the effect
 * through another.
 */
#include "tests/promotion/IntelligentFixture.h"
#include "tests/promotion/TopPlacementFixture.h"

#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/BusinessStateService.h"
#include "peers/http/publishing/PositionListService.h"
#include "posting/promotion/IMBusinessAccessProxy.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponProxy.h"
#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/top/IMStickyPostReqDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "storage/models/IMBusinessAccessDataModel.h"

#include <nlohmann/json.hpp>

namespace {

// Holds the last answer of the state and the coupon proxies. A new coupon list replaces the old
// one, and a coupon without a code is kept as "?" so that the list's length still shows.
struct PostStateRecorder : IMBusinessAccessProxyDelegate, IMCouponProxyDelegate {
    std::shared_ptr<IMBusinessAccessDataModel> state;
    std::vector<std::string> codes;
    void reqBusinessStateSuccess(const std::shared_ptr<IMBusinessAccessDataModel>& got) override { state = got; }
    void reqCouponListSuccess(const std::vector<std::shared_ptr<IMCouponDataModel>>& got) override {
        codes.clear();
        for (const auto& c : got) codes.push_back(c->couponCode.value_or("?"));
    }
};

// Builds a 24-hour immediate placement for a post that has none yet (state -1). Amount and codes
// stay unset unless given, so a test can claim an amount without naming a coupon.
IMStickyPostReqDataModel immediateTop(const std::string& post, std::optional<int64_t> amount = std::nullopt,
                                      std::optional<std::string> codes = std::nullopt) {
    IMStickyPostReqDataModel r;
    r.postId = post;
    r.state = -1;
    r.type = 0;
    r.optionType = 1;
    r.setHour = 24;
    r.couponAmount = amount;
    r.couponCodes = codes;
    return r;
}

}  // namespace

// Top placement, intelligent promotion, the state reads and the positions on one peer, sharing
// the posts' records as the app's peers do.
class PromotionPostsTest : public TopPlacementTest {
protected:
    // The base must run first: it creates the coupon service that is handed to the adverts and
    // filled below.
    void SetUp() override {
        TopPlacementTest::SetUp();
        top.setBusinessPosts(posts);
        adverts.setBusinessPosts(posts);
        adverts.setCouponService(coupons.get());
        positions.setBusinessPosts(posts);
        adverts.install(http);
        states.install(http);
        positions.install(http);
        stateProxy.setDelegate(seen);
        couponProxy.setDelegate(seen);
        intelligent->delegate = campaign;
        // The coupons are counted in hundredths of a yuan: 500 is the 5 yuan of A5 and 1000 the 10
        // yuan of B10.
        coupons->setCoupons({{"A5", 1, 500, 500, "", 0}, {"B10", 2, 1000, 1000, "", 0}, {"C1", 3, 100, 100, "", 0}});
    }

    // The post's flags as "/business/getstate" gives them to the app.
    std::string flags(const std::string& post) {
        // Dropping the old record first makes an unanswered read return "no state" and not the
        // flags of the post read before.
        seen->state.reset();
        stateProxy.reqBusinessState(post);
        settle();
        if (!seen->state) return "no state";
        // A flag missing from the record reads as 0, just like one that is false.
        auto on = [](const std::optional<bool>& f) { return f.value_or(false) ? "1" : "0"; };
        return std::string("top ") + on(seen->state->istop) + " advt " + on(seen->state->isadvt);
    }
    // The positions' record of the post, as the list gives it.
    std::string positionFlags(const std::string& post) {
        // Reads the peer's list directly, without the app's proxies, and gives "none" when the
        // post is not in it.
        for (const auto& p : nlohmann::json::parse(positions.positions(kDemoUid)))
            if (p.value("jobid", "") == post)
                return std::string("top ") + (p["bizstate"].value("istop", 0) ? "1" : "0") + " advt " +
                       (p["bizstate"].value("isadvt", 0) ? "1" : "0");
        return "none";
    }
    std::vector<std::string> listedCoupons() {
        IMCouponReqDataModel req;
        req.postId = std::string("30001");
        req.adSource = IMCouponReqDataModel::kAdSourceApp;
        req.couponType = IMCouponReqDataModel::kCouponTypeTopNow;
        couponProxy.reqCouponList(req);
        settle();
        return seen->codes;
    }
    // The result is the object the recorder holds, not a copy, so edits to it are edits to the
    // fetched campaign.
    std::shared_ptr<IMIntelligentDataModel> campaignOf(const std::string& post) {
        campaign->events.clear();
        intelligent->reqIntelligentInfo(post);
        settle();
        return campaign->info;
    }
    // Fetches the post's campaign, marks its first category and first place as used, adds the
    // codes and submits it. The fetched campaign must offer at least one of both.
    std::vector<std::string> commitCampaign(const std::string& post, const std::string& codes) {
        auto info = campaignOf(post);
        (*info->cateList)[0]->isUse = true;
        (*info->localList)[0]->isUse = true;
        info->couponCodes = codes;
        // Cleared again so that the result holds the events of the submit without those of the
        // fetch.
        campaign->events.clear();
        intelligent->submitIntelligentInfoWithPostId(*info, post);
        settle();
        return campaign->events;
    }

    // Must stay declared before the state service, which is built from it: members are initialised
    // in the order of their declaration.
    std::shared_ptr<peer::BusinessPosts> posts = std::make_shared<peer::BusinessPosts>();
    peer::BusinessStateService states{posts};
    peer::AdvertService adverts;
    peer::PositionListService positions;
    std::shared_ptr<PostStateRecorder> seen = std::make_shared<PostStateRecorder>();
    IMBusinessAccessProxy stateProxy;
    IMCouponProxy couponProxy;
    std::shared_ptr<IntelligentRecorder> campaign = std::make_shared<IntelligentRecorder>();
    std::shared_ptr<IMIntelligentProxy> intelligent = std::make_shared<IMIntelligentProxy>();
};

// Takes one post through an immediate placement, its cancel, a campaign and its pause, and reads
// the flags after each step.
TEST_F(PromotionPostsTest, CommitsAndCancelsShowInTheStateAndThePositions) {
    EXPECT_EQ(flags("30001"), "top 0 advt 0");
    proxy.submitStickyPost(immediateTop("30001"));
    settle();
    EXPECT_EQ(flags("30001"), "top 1 advt 0");
    EXPECT_EQ(positionFlags("30001"), "top 1 advt 0");

    // The cancel names the kind that was just placed, state 0 for an immediate one.
    IMStickyPostReqInfo placed;
    placed.postId = "30001";
    placed.stickyPostState = 0;
    proxy.cancelStickyPostWithStickyPostReqInfo(placed);
    settle();
    EXPECT_EQ(flags("30001"), "top 0 advt 0");
    EXPECT_EQ(positionFlags("30001"), "top 0 advt 0");

    EXPECT_EQ(commitCampaign("30001", ""), std::vector<std::string>{"submit ok 智能推广已开启"});
    EXPECT_EQ(flags("30001"), "top 0 advt 1");
    EXPECT_EQ(positionFlags("30001"), "top 0 advt 1");
    // A paused campaign is not in use.
    auto live = campaignOf("30001");
    live->advtState = 1;
    intelligent->submitIntelligentStateWithPostId(*live, "30001");
    settle();
    EXPECT_EQ(flags("30001"), "top 0 advt 0");
    // The other posts are untouched.
    EXPECT_EQ(flags("30003"), "top 0 advt 0");
}

// Refused claims must change nothing, an accepted one spends its coupons whole, and a spent coupon
// is refused on another post.
TEST_F(PromotionPostsTest, TopCommitsSpendOnlyTheUsersCouponsUpToTheirValue) {
    struct Case {
        std::optional<int64_t> amount;
        std::optional<std::string> codes;
        std::string reply;
    };
    const std::string refusedPrefix = "commit failed ";
    const Case refused[] = {
        {5, std::nullopt, refusedPrefix + "优惠金额超出优惠券余额"},  // an amount without codes
        {6, std::string("A5"), refusedPrefix + "优惠金额超出优惠券余额"},
        {1, std::string("NOPE"), refusedPrefix + "优惠券不存在"},
        {10, std::string("A5,A5"), refusedPrefix + "优惠券重复"},
    };
    // In the second case A5 is worth 5 yuan and 6 are claimed. In the last, 10 would fit two
    // coupons of 5, but the same code counts once.
    for (const auto& c : refused) {
        recorder->events.clear();
        proxy.submitStickyPost(immediateTop("30001", c.amount, c.codes));
        settle();
        EXPECT_EQ(recorder->events, std::vector<std::string>{c.reply}) << c.codes.value_or("-");
    }
    // After the four refusals the post has no placement and the balance is still the full 100.
    EXPECT_EQ(top.placement(kDemoUid, "30001"), "");
    EXPECT_NEAR(balances->balance(kDemoUid), 100, 1e-9);

    // 15 yuan of coupons cover the 9 whole yuan claimed of 9.9; both leave the list.
    recorder->events.clear();
    proxy.submitStickyPost(immediateTop("30001", 9, std::string("A5,B10")));
    settle();
    ASSERT_EQ(recorder->events.size(), 1u);
    // Searching from position 0 matches the start of the text alone, so npos means that the event
    // is no failure, whatever the success text says.
    EXPECT_EQ(recorder->events[0].rfind("commit failed", 0), std::string::npos) << recorder->events[0];
    // The balance pays what the coupons do not claim: 9.9 - 9 = 0.9, and 100 - 0.9 = 99.1.
    EXPECT_NEAR(balances->balance(kDemoUid), 99.1, 1e-9);
    EXPECT_EQ(listedCoupons(), std::vector<std::string>{"C1"});

    // Spent coupons pay no second time.
    recorder->events.clear();
    // A5 would cover the 5 yuan by value, so the refusal can come from its earlier use alone.
    proxy.submitStickyPost(immediateTop("30002", 5, std::string("A5")));
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{refusedPrefix + "优惠券已使用"});
    EXPECT_EQ(top.placement(kDemoUid, "30002"), "");
}

// An unknown code stops the campaign from starting, and a good one is bound to the post whose
// campaign spent it.
TEST_F(PromotionPostsTest, CampaignCouponsMustBeTheUsersAndAreSpent) {
    EXPECT_EQ(commitCampaign("30001", "NOPE"), std::vector<std::string>{"submit fail 优惠券不存在"});
    EXPECT_EQ(flags("30001"), "top 0 advt 0");
    EXPECT_EQ(commitCampaign("30001", "C1"), std::vector<std::string>{"submit ok 智能推广已开启"});
    // The list is asked for as top placement asks for it, so C1 missing here shows that a coupon
    // spent on a campaign is gone for placements too.
    EXPECT_EQ(listedCoupons(), (std::vector<std::string>{"A5", "B10"}));
    // The campaign keeps its own codes when it is edited; another post may not spend them.
    EXPECT_EQ(commitCampaign("30001", "C1"), std::vector<std::string>{"submit ok 智能推广已修改"});
    EXPECT_EQ(commitCampaign("30002", "C1"), std::vector<std::string>{"submit fail 优惠券已使用"});
}

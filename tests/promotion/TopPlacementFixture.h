/*
 * Sets up the top-placement tests: a peer service that runs on the manual clock and takes money
 * and coupons from the base fixture's services, and a proxy whose answers land in a recorder. Two
 * recorders turn callbacks into short event texts, one for the proxy's delegate and one for the
 * opener of the flow, so a test can compare order and content in a single list. Values too rich
 * for a text, such as records and the cost, are kept beside the events. The base fixture has to be
 * set up first, since it owns the balance and coupon services used here.
 */
#pragma once

#include "tests/promotion/PromotionFixture.h"

#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "peers/http/payment/TopPlacementService.h"
#include "promotion/top/IMStickyPostDelegate.h"
#include "promotion/top/IMStickyPostProxy.h"
#include "promotion/top/IMStickyPostReqInfo.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a top-placement proxy told its delegate, in order ("offers rt:3 plan:3 free:3",
// "balance \"12.5\"", "commit 提交成功", "commit failed 余额不足").
struct TopPlacementRecorder : IMStickyPostProxyDelegate {
    std::vector<std::string> events;
    std::shared_ptr<IMStickyPostDataModel> offers;
    std::shared_ptr<IMStickyPostStateDataModel> state;
    // Stays -1 until a price arrives, so a test can tell "not asked or failed" from a cost of 0.
    float cost = -1;

    void reqStickyPostSuccess(const std::shared_ptr<IMStickyPostDataModel>& got) override;
    void reqStickyPostFail(const std::string& m) override { events.push_back("offers failed " + m); }
    // The sum goes to the field and not into the event, so tests compare it as a number and need
    // not know how it is printed.
    void reqStickyPostMoneyWithPlanSuccess(float got) override {
        cost = got;
        events.push_back("cost");
    }
    void reqStickyPostMoneyWithPlanFail(const std::string& m) override { events.push_back("cost failed " + m); }
    void reqUserBalanceSuccess(const fd::Value& balance) override;
    void reqUserBalanceFail(const std::string& m) override { events.push_back("balance failed " + m); }
    void submitStickyPostSuccess(const std::string& m) override { events.push_back("commit " + m); }
    void submitStickyPostFail(const std::string& m) override { events.push_back("commit failed " + m); }
    void cancelStickyPostSuccess(const std::string& m) override { events.push_back("cancel " + m); }
    void cancelStickyPostFail(const std::string& m) override { events.push_back("cancel failed " + m); }
    void reqStickyPostStateInfoSuccess(const std::shared_ptr<IMStickyPostStateDataModel>& got) override {
        state = got;
        events.push_back("state");
    }
    void reqStickyPostStateInfoFail(const std::string& m) override { events.push_back("state failed " + m); }
    // The edit reply brings a record of the same type as the offers and is stored in their place;
    // the event "hours" tells the two apart.
    void reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& got) override {
        offers = got;
        events.push_back("hours");
    }
    void reqStickyPostEditInfoFail(const std::string& m) override { events.push_back("hours failed " + m); }
};

// What the flow told its opener ("new 30001 4", "cancel 30001 -1").
struct TopPlacementOpener : IMStickyPostDelegate {
    // An entry is the kind of change, the post's id and the state code passed along: "edit 30001
    // 4" is a changed plan on post 30001.
    std::vector<std::string> events;
    void submitStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& p, int64_t s) override {
        events.push_back("new " + p.postId + " " + std::to_string(s));
    }
    void proLongStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& p, int64_t s) override {
        events.push_back("prolong " + p.postId + " " + std::to_string(s));
    }
    void editPlanStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& p, int64_t s) override {
        events.push_back("edit " + p.postId + " " + std::to_string(s));
    }
    void cancelStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& p, int64_t s) override {
        events.push_back("cancel " + p.postId + " " + std::to_string(s));
    }
};

// Looks the text up in the main bundle, so expectations follow the string table and not a copy of
// it.
inline std::string topPlacementText(const char* key) { return fd::Bundle::main().localizedString(key); }

// The demo post 30001 with the state code.
inline std::shared_ptr<IMStickyPostReqInfo> topPlacementPost(int64_t state = -1) {
    // Makes a new object on every call, so a state code changed by one screen does not leak into
    // the next one opened.
    auto info = std::make_shared<IMStickyPostReqInfo>();
    info->postId = "30001";
    info->postTitle = "服务员";
    info->stickyPostState = state;
    return info;
}

// The promotion fixture (demo user logged in, manual clock, local peer with the balance and the
// coupons) with the top-placement service, paid from that balance; its placements start and end
// on the manual clock.
class TopPlacementTest : public PromotionTest {
protected:
    // The base comes first because it creates the balance and coupon services whose raw pointers
    // are passed on below.
    void SetUp() override {
        PromotionTest::SetUp();
        // The app's clock counts seconds and the service milliseconds: 1765951200 becomes
        // 1765951200000, the unit that placements use for start and end.
        top.setClock([] { return static_cast<int64_t>(fd::clock().now() * 1000); });
        top.setBalanceService(balances.get());
        top.setCouponService(coupons.get());
        top.install(http);
        proxy.delegate = recorder;
    }

    // The fields of the last request to the path, sorted, without the client's common ones.
    std::vector<std::pair<std::string, std::string>> topSent(const std::string& path) const {
        // Gives an empty list both when nothing was sent to the path and when none of the listed
        // fields was in the request. A test that needs to know that a request went out must count
        // the requests.
        auto sent = http.requestsTo(path);
        if (sent.empty()) return {};
        auto pairs = sent.back().method == "POST" ? sent.back().formPairs() : sent.back().queryPairs();
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& pair : pairs)
            if (std::find(kTopFields.begin(), kTopFields.end(), pair.first) != kTopFields.end()) out.push_back(pair);
        // Sorted by name, then value, so expectations do not depend on the order in which the
        // client writes its fields.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Names are matched exactly, case included: the info request sends "infoid", while commit and
    // cancel send "infoId". A field that is not listed here is invisible to topSent.
    static inline const std::vector<std::string> kTopFields = {
        "infoid", "infoId", "stateId", "topType", "opType", "userId", "startTime", "endTime", "setHour",
        "planType", "couponAmount", "couponPasswords", "st", "et", "t", "type"};

    peer::TopPlacementService top;
    std::shared_ptr<TopPlacementRecorder> recorder = std::make_shared<TopPlacementRecorder>();
    IMStickyPostProxy proxy;
};

/*
 * Serves the entry, commit and switch requests of a post's pay-per-click campaign, and the balance
 * request. The campaigns themselves live as JSON parts in the shared post records: a request reads
 * the part, checks it against the form, changes a copy and writes the whole copy back. The
 * handlers share one State through a shared_ptr, so it lives as long as a handler holds it. Its
 * mutex is held from the read to the write, while post ownership is asked before the mutex is
 * taken. Call setBusinessPosts before readKept, which continues the ids from the records held at
 * that moment.
 */
#include "peers/http/payment/AdvertService.h"

#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/CouponService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace peer {

namespace {

using AdvertJson = nlohmann::ordered_json;

// The first pair of that name wins; a missing field reads as "", so callers treat it like an empty
// one.
std::string advertPick(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return value;
    return "";
}

HttpReply advertEnvelope(int code, const std::string& message, const AdvertJson& data = nullptr) {
    AdvertJson body{{"respCode", code}, {"errMsg", message}};
    // Null data leaves "respData" out altogether, while a number such as a balance of 0 is not
    // null and is sent.
    if (!data.is_null()) body["respData"] = data;
    return HttpReply::json(body.dump());
}

// A post that is not the acting user's is answered as one that does not exist.
HttpReply advertUnknownPost() { return advertEnvelope(1, "该信息不存在"); }

// Splits at commas into a set, so repeats and order do not matter: "30,12,30" gives {"12","30"}.
// Empty text gives an empty set, which the commit refuses. A trailing comma adds an empty item,
// which matches no id.
std::set<std::string> advertIds(const std::string& text) {
    std::set<std::string> ids;
    size_t start = 0;
    while (!text.empty() && start <= text.size()) {
        const size_t at = text.find(',', start);
        ids.insert(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return ids;
}

constexpr const char* kAdvertPart = "advert";

// The commit depends on "subscribeId" 0 here: that is how it tells a post without a campaign from
// one that has it. The state 1 means not running.
const char* const kAdvertNewEntry = R"({
  "advtDesc": "按点击付费，只在您选择的类别和城市展示",
  "advtState": 1, "campaignId": 0, "cateId": 12, "clickCount": 0, "couponFlag": 1,
  "couponDesc": "", "couponCodes": "", "creativeId": 0,
  "defaultBid": 0.5, "defaultBudget": 50, "localId": 1,
  "maxBid": 99, "maxBudget": 9999, "minBid": 0.2, "minBudget": 30,
  "picFlag": 0, "subscribeId": 0, "picUrl": "",
  "cateList": [{"canUse": 1, "cateId": 12, "cateName": "餐饮", "isUse": 0},
               {"canUse": 1, "cateId": 30, "cateName": "服务员", "isUse": 0}],
  "localList": [{"canUse": 1, "localId": 1, "localName": "北京", "isUse": 0},
                {"canUse": 1, "localId": 2, "localName": "上海", "isUse": 0},
                {"canUse": 0, "localId": 3, "localName": "广州", "isUse": 0}]
})";

}  // namespace

struct AdvertService::State {
    mutable std::mutex mutex;
    AdvertJson fresh = AdvertJson::parse(kAdvertNewEntry);
    std::string refusal;
    double balance = 0;
    int64_t nextId = 7001;
    // Not owned: the caller keeps it alive while requests can arrive. Null refuses newly sent
    // codes.
    CouponService* coupons = nullptr;
    // Never null: records of its own until given the shared ones.
    std::shared_ptr<BusinessPosts> posts = std::make_shared<BusinessPosts>();
    std::function<bool(uint64_t, const std::string&)> owns;

    // Whether the post is one of the user's own (any post when no owners are given); asked
    // outside the lock.
    bool ownedBy(uint64_t user, const std::string& post) {
        // The callback is copied under the lock and called after its release, so it may take locks
        // of its own or call back into the service. The mutex is not recursive, so callers must
        // not hold it here.
        std::function<bool(uint64_t, const std::string&)> check;
        {
            std::lock_guard lock(mutex);
            check = owns;
        }
        return !check || check(user, post);
    }

    // The campaign, and whether it runs, into the post's record.
    void showAdvert(uint64_t user, const std::string& post, const AdvertJson& campaign) const {
        // State 0 is the running one, so "isadvt" is true exactly when "advtState" is 0. Both go
        // in one call, which keeps the flag in step with the campaign.
        posts->setPart(user, post, kAdvertPart, campaign.dump(), "isadvt", campaign.value("advtState", 0) == 0);
    }

    // The post's campaign, read from its part; a part of the wrong shape is none.
    std::optional<AdvertJson> campaign(uint64_t user, const std::string& post) const {
        const auto part = posts->part(user, post, kAdvertPart);
        if (!part) return std::nullopt;
        // Parsing without exceptions turns malformed text into a discarded value, which fails the
        // object test below.
        auto kept = AdvertJson::parse(*part, nullptr, false);
        // Each test runs only while the earlier ones hold, because value() throws on anything but
        // an object. The handlers later read these fields without checking their types again.
        bool whole = kept.is_object() && kept.value("advtState", AdvertJson()).is_number_integer() &&
                     kept.value("couponCodes", AdvertJson()).is_string();
        for (const char* list : {"cateList", "localList"}) {
            whole = whole && kept.value(list, AdvertJson()).is_array();
            for (const auto& item : whole ? kept[list] : AdvertJson::array()) whole = whole && item.is_object();
        }
        // Ids must be above 0, so a campaign read from the records is never mistaken for a new
        // entry, whose "subscribeId" is 0.
        for (const char* id : {"subscribeId", "campaignId", "creativeId"})
            whole = whole && kept.value(id, AdvertJson()).is_number_integer() && kept[id].get<int64_t>() > 0;
        if (!whole) return std::nullopt;
        return kept;
    }

    // Returns a copy, so a handler may change it and still give up without touching what is kept.
    AdvertJson record(uint64_t user, const std::string& post) const {
        auto kept = campaign(user, post);
        return kept ? *kept : fresh;
    }
};

AdvertService::AdvertService() : state_(std::make_shared<State>()) {}
AdvertService::~AdvertService() = default;

void AdvertService::setNewEntry(const std::string& json) {
    std::lock_guard lock(state_->mutex);
    // Malformed text throws before the assignment, leaving the former entry in place.
    state_->fresh = AdvertJson::parse(json);
}

void AdvertService::setRefusal(const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->refusal = message;
}

void AdvertService::setCouponService(CouponService* coupons) {
    std::lock_guard lock(state_->mutex);
    state_->coupons = coupons;
}

void AdvertService::setBusinessPosts(std::shared_ptr<BusinessPosts> posts) {
    std::lock_guard lock(state_->mutex);
    // Null is ignored, which keeps the rule that the records are never null.
    if (posts) state_->posts = std::move(posts);
}

void AdvertService::setPostOwners(std::function<bool(uint64_t, const std::string&)> owns) {
    std::lock_guard lock(state_->mutex);
    state_->owns = std::move(owns);
}

void AdvertService::setBalance(double yuan) {
    std::lock_guard lock(state_->mutex);
    state_->balance = yuan;
}

void AdvertService::readKept() {
    // With 7003 as the highest creative id kept, the next campaign starts at 7004. Taking the
    // maximum means the counter never moves back, even with no campaign kept.
    std::lock_guard lock(state_->mutex);
    // A campaign's three ids are given in turn, the creative's last.
    state_->nextId = std::max(state_->nextId, state_->posts->highestCreativeId(kAdvertPart) + 1);
}

std::string AdvertService::entry(uint64_t user, const std::string& postId) const {
    std::lock_guard lock(state_->mutex);
    return state_->record(user, postId).dump();
}

void AdvertService::install(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kEntryPath, [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return advertEnvelope(-1, "请先登录");
        const std::string post = request.queryValue("infoid");
        if (post.empty()) return advertEnvelope(1, "缺少信息编号");
        if (!s->ownedBy(*user, post)) return advertUnknownPost();
        std::lock_guard lock(s->mutex);
        return advertEnvelope(0, "", s->record(*user, post));
    });

    peer.onHandler("POST", kCommitPath, [s](const HttpExchange& request) {
        const auto form = request.formPairs();
        auto user = request.ticketUser();
        if (!user || advertPick(form, "userId") != std::to_string(*user)) return advertEnvelope(-1, "请先登录");
        const std::string post = advertPick(form, "infoId");
        // Asked before the lock because ownedBy takes the same mutex; the answer is used further
        // down, after the refusal and the empty post have been dealt with.
        const bool owned = s->ownedBy(*user, post);
        std::lock_guard lock(s->mutex);
        if (!s->refusal.empty()) return advertEnvelope(2, s->refusal);
        if (post.empty()) return advertEnvelope(1, "缺少信息编号");
        if (!owned) return advertUnknownPost();
        AdvertJson record = s->record(*user, post);
        const std::string op = advertPick(form, "opType");
        const bool create = op == "1";
        if (!create && op != "2") return advertEnvelope(1, "操作类型错误");
        // Creating needs a post without a campaign and changing needs one with it. For example,
        // "opType" 1 on a post whose "subscribeId" is already 7001 is refused, as is "opType" 2
        // while it is 0.
        if (create != (record.value("subscribeId", 0) == 0)) return advertEnvelope(1, "推广状态已变化，请刷新");
        if (!create && advertPick(form, "subscribeId") != std::to_string(record.value("subscribeId", 0)))
            return advertEnvelope(1, "推广不存在");
        const auto cates = advertIds(advertPick(form, "cateIds"));
        const auto locals = advertIds(advertPick(form, "localIds"));
        if (cates.empty() || locals.empty()) return advertEnvelope(1, "请选择类别和城市");
        // stod throws on empty or non-numeric text. This comes before the coupons, so a bad bid or
        // budget spends none.
        try {
            record["defaultBid"] = std::stod(advertPick(form, "bid"));
            record["defaultBudget"] = std::stod(advertPick(form, "buget"));
        } catch (...) {
            return advertEnvelope(1, "出价或预算错误");
        }
        // The choice sent replaces the former one: "cateIds" of "30" sets "isUse" to 1 for
        // category 30 and to 0 for the others.
        for (auto& c : record["cateList"]) c["isUse"] = cates.count(std::to_string(c.value("cateId", 0))) ? 1 : 0;
        for (auto& l : record["localList"]) l["isUse"] = locals.count(std::to_string(l.value("localId", 0))) ? 1 : 0;
        const std::string codesText = advertPick(form, "couponCodes");
        // Codes the campaign already holds were spent by an earlier commit and are not checked or
        // spent again. A campaign holding A that is sent A and B spends B alone.
        const auto held = CouponService::splitCodes(record.value("couponCodes", ""));
        std::vector<std::string> fresh;
        for (const auto& code : CouponService::splitCodes(codesText))
            if (std::find(held.begin(), held.end(), code) == held.end()) fresh.push_back(code);
        if (!fresh.empty()) {
            if (!s->coupons) return advertEnvelope(1, "优惠券不可用");
            // An empty answer means the codes are accepted; otherwise its text goes to the user.
            // The new codes are checked together before they are spent.
            const std::string refused = s->coupons->checkCoupons(*user, fresh, 0);
            if (!refused.empty()) return advertEnvelope(1, refused);
            s->coupons->useCoupons(*user, fresh);
        }
        record["picUrl"] = advertPick(form, "picUrl");
        record["couponCodes"] = codesText;
        if (create) {
            // The three ids are taken in a row, such as 7001, 7002 and 7003. The creative's must
            // stay last, since readKept resumes from the highest creative id.
            record["subscribeId"] = s->nextId++;
            record["campaignId"] = s->nextId++;
            record["creativeId"] = s->nextId++;
            record["advtState"] = 0;
        }
        s->showAdvert(*user, post, record);
        return advertEnvelope(0, create ? "智能推广已开启" : "智能推广已修改");
    });

    peer.onHandler("POST", kStatePath, [s](const HttpExchange& request) {
        const auto form = request.formPairs();
        auto user = request.ticketUser();
        if (!user || advertPick(form, "userId") != std::to_string(*user)) return advertEnvelope(-1, "请先登录");
        const bool owned = s->ownedBy(*user, advertPick(form, "infoId"));
        std::lock_guard lock(s->mutex);
        if (!s->refusal.empty()) return advertEnvelope(2, s->refusal);
        if (!owned) return advertUnknownPost();
        const std::string post = advertPick(form, "infoId");
        // Reads the campaign rather than the record with its fallback, so a post without a
        // campaign cannot be switched on from the new entry.
        auto campaign = s->campaign(*user, post);
        if (!campaign || advertPick(form, "subscribeId") != std::to_string(campaign->value("subscribeId", 0)))
            return advertEnvelope(1, "推广不存在");
        const std::string state = advertPick(form, "state");
        if (state != "0" && state != "1") return advertEnvelope(1, "状态错误");
        (*campaign)["advtState"] = state == "0" ? 0 : 1;
        s->showAdvert(*user, post, *campaign);
        return advertEnvelope(0, state == "0" ? "推广已开启" : "推广已暂停");
    });
}

void AdvertService::installBalance(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kBalancePath, [s](const HttpExchange& request) {
        if (!request.ticketUser()) return advertEnvelope(-1, "请先登录");
        std::lock_guard lock(s->mutex);
        // One balance is held for the whole service, so each signed-in user is given the same
        // figure, as a bare number in "respData".
        return advertEnvelope(0, "", s->balance);
    });
}

}  // namespace peer

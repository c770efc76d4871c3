/*
 * Serves the HTTP calls by which a user sees, prices, buys, changes and cancels the top placement
 * of a post. A placement is kept as a JSON part of the post's own record in BusinessPosts, the
 * count of free offers used as a table row, and the offers, a fixed price and the collaborators in
 * a State that the service and its handlers share. Each handler asks who owns the post before
 * taking the State's lock, then under it answers a scripted failure, ends placements whose time
 * has passed, and only then checks login and parameters. A commit works out the price, checks
 * coupons, charges the balance, uses up the coupons and last writes the placement.
 */
#include "peers/http/payment/TopPlacementService.h"

#include "peers/http/payment/BalanceService.h"
#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/CouponService.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// Only keepIn uses this kind, to find the old records and remove them; with another text those
// counts would stay unmoved.
constexpr const char* kFreeTopsUsedKind = "free top placements used";
// Placements are written, read and ended under this part name, so changing it would cut off those
// already kept.
constexpr const char* kTopPart = "top";

// The free offers each user used, a row a user.
const std::vector<const char*> kFreeTopsSchema = {
    "CREATE TABLE IF NOT EXISTS free_top_placements(uid INTEGER PRIMARY KEY, used INTEGER NOT NULL)",
};

// The first pair wins when a key is repeated. A missing key and an empty value both give "", so
// callers treat them alike.
std::string topPick(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return value;
    return "";
}

// Without data, "respData" is still sent, as null.
HttpReply topEnvelope(int code, const std::string& message, const Json& data = nullptr) {
    return HttpReply::json(Json{{"respCode", code}, {"errMsg", message}, {"respData", data}}.dump());
}

// A post that is not the acting user's is answered as one that does not exist.
HttpReply unknownPost() { return topEnvelope(1, "该信息不存在"); }

// Strict whole number: an optional minus and digits, with no plus sign, spaces or decimals, so
// "-1" is taken while "-", "+5" and "1.5" give nothing. The limit of 18 characters keeps stoll
// within 64 bits, so it cannot throw for range.
std::optional<int64_t> topInteger(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos) return std::nullopt;
    return std::stoll(text);
}

// Wall-clock milliseconds since the epoch, used while no clock has been set.
int64_t topNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Shortest yuan text for an amount of zero or more: 2500 gives "25", 990 gives "9.90" and then
// "9.9", 1205 gives "12.05". Zeros are stripped only when the cents are not zero, so the loop
// stops at a digit before it reaches the point.
std::string topYuan(int64_t cents) {
    std::string text = std::to_string(cents / 100);
    if (cents % 100) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%02lld", static_cast<long long>(cents % 100));
        text += buf;
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

// Rounds instead of truncating, because a product such as 1.15 * 100 falls just under 115 in a
// double. Empty text counts as 0; text that does not start as a number makes stod throw.
int64_t topCents(const std::string& yuan) { return std::llround(std::stod(yuan.empty() ? "0" : yuan) * 100); }

}  // namespace

// The mutex guards the fields here. Apart from ownedBy, which locks for itself, the methods expect
// the caller to hold it already; it is not recursive, so they must not lock again.
struct TopPlacementService::State {
    // Commits accept type 0 (bought by the hour, from now), 2 (a free offer) and 4 (a daily plan
    // between two dates); -1 is the unset value. planType matters only for type 4.
    struct Placement {
        int64_t type = -1;
        int64_t startMs = 0, endMs = 0;
        int64_t planType = 0;
        std::string cateDesc = "北京 餐饮";

        // The written form of a placement; of() reads the same keys back, so a field added here
        // must be added there too.
        Json kept() const {
            return Json{{"type", type}, {"startMs", startMs}, {"endMs", endMs}, {"planType", planType}, {"cateDesc", cateDesc}};
        }
        // Checks each field's type before reading it, so the get calls cannot throw. A missing key
        // reads as null and fails the check, as does the discarded value that a non-throwing parse
        // yields for bad text.
        static std::optional<Placement> of(const Json& kept) {
            if (!kept.is_object()) return std::nullopt;
            for (const char* key : {"type", "startMs", "endMs", "planType"})
                if (!kept.value(key, Json()).is_number_integer()) return std::nullopt;
            if (!kept.value("cateDesc", Json()).is_string()) return std::nullopt;
            return Placement{kept["type"].get<int64_t>(), kept["startMs"].get<int64_t>(), kept["endMs"].get<int64_t>(),
                             kept["planType"].get<int64_t>(), kept["cateDesc"].get<std::string>()};
        }
    };
    mutable std::mutex mutex;
    // An object with the lists "freeTop", "planTop" and "rtTop". Besides being served, it is what
    // commits are priced and checked against.
    Json offers;
    // When set, stands in for the computed price of a plan; hourly and free placements do not look
    // at it.
    std::optional<std::string> cost;
    // Borrowed, not owned. While null, commits go through without a charge.
    BalanceService* balances = nullptr;
    // Borrowed, not owned. While null, a commit that brings codes or a coupon amount is refused.
    CouponService* coupons = nullptr;
    // Never null: records of its own until given the shared ones.
    std::shared_ptr<BusinessPosts> posts = std::make_shared<BusinessPosts>();
    // Request paths that answer 500 until taken out again.
    std::set<std::string> failing;
    // Each user's free offers used, a row; never null: a store in memory until given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kFreeTopsSchema);
    std::function<int64_t()> clock;
    std::function<bool(uint64_t, const std::string&)> owns;

    int64_t now() const { return clock ? clock() : topNowMs(); }
    // Whether the post is one of the user's own (any post when no owners are given). Asked
    // outside the lock: the positions, under their own lock, read the post records, and those
    // reads end placements under this one.
    bool ownedBy(uint64_t user, const std::string& post) {
        std::function<bool(uint64_t, const std::string&)> check;
        {
            // Only the copy is made under the lock. The hook set in setBusinessPosts takes this
            // same mutex, so a check that read post records while it was held would deadlock.
            std::lock_guard lock(mutex);
            check = owns;
        }
        return !check || check(user, post);
    }
    // Placements whose end time has come end, as a cancel ends them (only those are read).
    void endPassed() const {
        // A part that does not read as a placement is left as it is, not cleared.
        for (const auto& part : posts->partsEndedBy(kTopPart, now()))
            if (Placement::of(Json::parse(part.json, nullptr, false)))
                posts->setPart(part.user, part.infoId, kTopPart, "", "istop", false);
    }
    // The placement in force on a post, read from its part; a part of the wrong shape is none.
    std::optional<Placement> placementOf(uint64_t user, const std::string& postId) const {
        const auto part = posts->part(user, postId, kTopPart);
        return part ? Placement::of(Json::parse(*part, nullptr, false)) : std::nullopt;
    }
    // A user without a row has used none. The id is cast to a signed integer here just as in
    // useFree, so both reach the same row.
    int64_t freeUsed(uint64_t user) const {
        const auto rows = store->query("SELECT used FROM free_top_placements WHERE uid = ?", {static_cast<int64_t>(user)});
        return rows.empty() ? 0 : numberIn(rows.front()[0]);
    }

    // Null when the list is missing or not an array. The pointer leads into offers, so it holds
    // only while the lock is kept and the offers are not replaced; the same goes for plan and
    // immediate.
    const Json* list(const char* name) const {
        auto it = offers.find(name);
        return it != offers.end() && it->is_array() ? &*it : nullptr;
    }
    // The first entry with this key, or null.
    const Json* plan(int64_t key) const {
        if (!list("planTop")) return nullptr;
        for (const auto& p : *list("planTop"))
            if (p.value("key", int64_t(-1)) == key) return &p;
        return nullptr;
    }
    // The period must match exactly: with the default offers 24, 72 and 168 hours are found, and
    // 48 gives null.
    const Json* immediate(int64_t hours) const {
        if (!list("rtTop")) return nullptr;
        for (const auto& p : *list("rtTop"))
            if (p.value("period", int64_t(-1)) == hours) return &p;
        return nullptr;
    }
    // One count per user is taken off every offer alike: after 2 uses, three offers of 3 each show
    // 1 left. It stops at 0 and works on copies, so the offers themselves keep their full numbers.
    Json freeOffers(uint64_t user) const {
        Json out = Json::array();
        const int64_t used = freeUsed(user);
        for (auto p : offers.value("freeTop", Json::array())) {
            // Offers given in other forms (text, null, missing) are served as they are.
            if (p.is_object() && p.contains("num") && p["num"].is_number_integer())
                p["num"] = std::max<int64_t>(0, p["num"].get<int64_t>() - used);
            out.push_back(p);
        }
        return out;
    }
    // The reply for a placement in force, as JSON.
    Json stateOf(uint64_t user, const std::string& postId, const Placement& p) const {
        Json data{{"cateDesc", p.cateDesc}, {"startTime", p.startMs}, {"endTime", p.endMs}, {"toptype", p.type},
                  {"infoId", postId}, {"userId", std::to_string(user)}, {"state", 1}};
        if (p.type == 4) {
            data["projectTime"] = p.startMs;
            // The plan's text comes from the present offers, not from the placement, so it is
            // empty once the offers no longer hold that plan.
            const Json* plan = this->plan(p.planType);
            data["dispDateMsg"] = plan ? plan->value("value", "") : "";
            data["cancelMsg"] = "确定取消计划置顶吗？未执行的天数将退回余额。";
        } else {
            data["msg"] = "确定取消置顶吗？";
        }
        return data;
    }
    // The plan's price in cents from st to et (ms), both days counted.
    std::optional<int64_t> planCost(int64_t key, int64_t st, int64_t et) const {
        // A set cost wins before the plan and the dates are looked at.
        if (cost) return topCents(*cost);
        const Json* p = plan(key);
        if (!p || et < st) return std::nullopt;
        // Whole days between the two times, plus one for the first: the same instant gives 1 day,
        // and 172800000 ms apart gives 2 + 1 = 3, which at a daily "5" costs 1500 cents. A part of
        // a day is dropped before the one is added.
        const int64_t days = (et - st) / 86400000 + 1;
        return days * topCents(p->value("daily", "5"));
    }
    // The post's placement, or its end, into the post's record.
    void showTop(uint64_t user, const std::string& postId, const std::optional<Placement>& placement) const {
        // The part and the "istop" flag go in one call so that they agree. Empty text stands for
        // no placement.
        posts->setPart(user, postId, kTopPart, placement ? placement->kept().dump() : "", "istop", placement.has_value());
    }
    // One more free offer used: one statement; false when the store refused it.
    bool useFree(uint64_t user) {
        // The first use inserts a row with 1, later ones add to it.
        return store->applyOrRefuse({{"INSERT INTO free_top_placements(uid, used) VALUES(?, 1) "
                                      "ON CONFLICT(uid) DO UPDATE SET used = used + 1",
                                      {static_cast<int64_t>(user)}}});
    }
};

// "daily" is the price planCost multiplies by the days; the handlers strip it from the plans they
// send. Prices are texts in yuan, "period" and "hour" are hours.
std::string TopPlacementService::defaultOffers() {
    return R"({"freeTop":[{"hour":2,"num":3,"posttime":1765951200000,"uihour":"2小时"},)"
           R"({"hour":6,"num":3,"posttime":1765951200000,"uihour":"6小时"},)"
           R"({"hour":12,"num":3,"posttime":1765951200000,"uihour":"12小时"}],)"
           R"("planTop":[{"key":1,"value":"每天 8:00-10:00","daily":"5"},{"key":2,"value":"每天 12:00-14:00","daily":"4"},)"
           R"({"key":3,"value":"每天 18:00-21:00","daily":"6"}],)"
           R"("rtTop":[{"period":24,"price":"9.9","orgPrice":"12"},{"period":72,"price":"25","orgPrice":"36"},)"
           R"({"period":168,"price":"50","orgPrice":"84"}]})";
}

TopPlacementService::TopPlacementService() : state_(std::make_shared<State>()) {
    state_->offers = Json::parse(defaultOffers());
}

TopPlacementService::~TopPlacementService() = default;

// The service given must stay alive for as long as requests may be handled, or until another
// pointer or null is set; the same holds for setCouponService.
void TopPlacementService::setBalanceService(BalanceService* balances) {
    std::lock_guard lock(state_->mutex);
    state_->balances = balances;
}

void TopPlacementService::setCouponService(CouponService* coupons) {
    std::lock_guard lock(state_->mutex);
    state_->coupons = coupons;
}

// Null is ignored, which keeps posts non-null. Placements already written are not carried over to
// the new records, so this belongs before the first one.
void TopPlacementService::setBusinessPosts(std::shared_ptr<BusinessPosts> posts) {
    std::lock_guard lock(state_->mutex);
    if (!posts) return;
    state_->posts = std::move(posts);
    // A post's flags read after its placement's end show it ended.
    state_->posts->setBeforeRead([weak = std::weak_ptr<State>(state_)] {
        // The hook holds the State weakly: the State owns the posts, and a strong pointer stored
        // in them would keep both alive for good. It takes the mutex, so whatever triggers it must
        // not hold that already.
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            s->endPassed();
        }
    });
}

// An empty function brings the system clock back.
void TopPlacementService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    state_->clock = std::move(nowMs);
}

// With an empty function, any post counts as the user's own.
void TopPlacementService::setPostOwners(std::function<bool(uint64_t, const std::string&)> owns) {
    std::lock_guard lock(state_->mutex);
    state_->owns = std::move(owns);
}

// Passing nothing returns to prices worked out from the plan.
void TopPlacementService::setCost(std::optional<std::string> cost) {
    std::lock_guard lock(state_->mutex);
    state_->cost = std::move(cost);
}

// Text that is not JSON throws before the assignment, so the earlier offers stay.
void TopPlacementService::setOffers(const std::string& json) {
    std::lock_guard lock(state_->mutex);
    state_->offers = Json::parse(json);
}

void TopPlacementService::setFailure(const std::string& path, bool fail) {
    std::lock_guard lock(state_->mutex);
    if (fail) state_->failing.insert(path);
    else state_->failing.erase(path);
}

// The same JSON the info request sends as its data, or "" when no placement is in force.
std::string TopPlacementService::placement(uint64_t user, const std::string& postId) const {
    std::lock_guard lock(state_->mutex);
    state_->endPassed();
    const auto placement = state_->placementOf(user, postId);
    return placement ? state_->stateOf(user, postId, *placement).dump() : "";
}

// Writes a placement directly, over any that is there, with no charge and no free offer used. An
// end time already past makes it end at the next request or look-up.
void TopPlacementService::setPlacement(uint64_t user, const std::string& postId, int64_t state, int64_t startMs,
                                       int64_t endMs) {
    std::lock_guard lock(state_->mutex);
    State::Placement p;
    p.type = state;
    p.startMs = startMs;
    p.endMs = endMs;
    // Plan 1 is among the default offers, so stateOf finds a text to show for it.
    if (state == 4) p.planType = 1;
    state_->showTop(user, postId, p);
}

void TopPlacementService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (store) {
        // The counts held so far join the store's, and those an earlier version kept as records
        // move into rows once, deleted in the same transaction.
        std::vector<PeerStore::Change> changes = schemaChanges(kFreeTopsSchema);
        // The rows are added after the schema changes, so the table exists by the time they are
        // inserted.
        auto held = copyRows(*state_->store, {"free_top_placements"});
        changes.insert(changes.end(), held.begin(), held.end());
        std::vector<uint64_t> moved;
        for (const auto& [user, used] : readJsonById(*store, kFreeTopsUsedKind))
            if (used.is_number_integer() && used.get<int64_t>() >= 0) {
                // Comes after the rows held in memory, so for a user found in both the old
                // record's count replaces the other. Records that are not whole numbers of zero or
                // more are neither moved nor removed.
                changes.push_back({"INSERT OR REPLACE INTO free_top_placements(uid, used) VALUES(?, ?)",
                                   {static_cast<int64_t>(user), used.get<int64_t>()}});
                moved.push_back(user);
            }
        auto removed = removeRecords(kFreeTopsUsedKind, moved);
        changes.insert(changes.end(), removed.begin(), removed.end());
        // A store that cannot take them leaves the counts in memory for this run.
        if (store->apply(changes)) state_->store = std::move(store);
    }
    // Those that ended between the runs end now, written so.
    state_->endPassed();
}

// The handlers share ownership of the State, so they go on working if the service object is
// destroyed before the peer.
void TopPlacementService::install(HttpPeer& peer) {
    auto s = state_;

    peer.onHandler("GET", kInfoPath, [s](const HttpExchange& request) {
        const auto query = request.queryPairs();
        const auto user = request.ticketUser();
        // Asked before the login check because it has to happen outside the lock. For a request
        // without a user it asks about 0, and the answer goes unused, as the login refusal returns
        // first.
        const bool owned = s->ownedBy(user.value_or(0), topPick(query, "infoid"));
        std::lock_guard lock(s->mutex);
        // A scripted failure comes before everything else, so even a request without a login gets
        // the 500.
        if (s->failing.count(kInfoPath)) return HttpReply::text("busy", "text/plain", 500);
        s->endPassed();
        if (!user) return topEnvelope(-1, "请先登录");
        const std::string post = topPick(query, "infoid");
        const auto stateId = topInteger(topPick(query, "stateId"));
        if (post.empty() || !stateId) return topEnvelope(1, "参数错误");
        if (!owned) return unknownPost();
        // -1 asks for what can be bought; another value asks for the placement in force and must
        // equal its type.
        if (*stateId == -1) {
            // A copy, so that cutting the free numbers and erasing "daily" does not touch the
            // offers that prices are worked out from.
            Json data = s->offers;
            if (data.contains("freeTop")) data["freeTop"] = s->freeOffers(*user);
            if (data.contains("planTop"))
                for (auto& p : data["planTop"]) p.erase("daily");
            return topEnvelope(0, "", data);
        }
        const auto placement = s->placementOf(*user, post);
        if (!placement || placement->type != *stateId) return topEnvelope(1, "该信息没有置顶");
        return topEnvelope(0, "", s->stateOf(*user, post, *placement));
    });

    peer.onHandler("GET", kHourListPath, [s](const HttpExchange& request) {
        const auto query = request.queryPairs();
        const auto user = request.ticketUser();
        const bool owned = s->ownedBy(user.value_or(0), topPick(query, "infoId"));
        std::lock_guard lock(s->mutex);
        if (s->failing.count(kHourListPath)) return HttpReply::text("busy", "text/plain", 500);
        s->endPassed();
        if (!user) return topEnvelope(-1, "请先登录");
        const std::string post = topPick(query, "infoId");
        const auto type = topInteger(topPick(query, "topType"));
        if (!owned) return unknownPost();
        const auto placement = s->placementOf(*user, post);
        if (!type || !placement || placement->type != *type) return topEnvelope(1, "该信息没有置顶");
        Json data = Json::object();
        // Gives the choices for changing a placement: periods for type 0, plans for type 4. Other
        // types have no list here.
        if (*type == 0) data["rtTop"] = s->offers.value("rtTop", Json::array());
        else if (*type == 4) {
            data["planTop"] = s->offers.value("planTop", Json::array());
            for (auto& p : data["planTop"]) p.erase("daily");
        } else return topEnvelope(1, "免费置顶不能修改");
        return topEnvelope(0, "", data);
    });

    peer.onHandler("GET", kCostPath, [s](const HttpExchange& request) {
        const auto query = request.queryPairs();
        const auto user = request.ticketUser();
        const bool owned = s->ownedBy(user.value_or(0), topPick(query, "infoid"));
        std::lock_guard lock(s->mutex);
        if (s->failing.count(kCostPath)) return HttpReply::text("busy", "text/plain", 500);
        s->endPassed();
        if (!user) return topEnvelope(-1, "请先登录");
        const auto st = topInteger(topPick(query, "st")), et = topInteger(topPick(query, "et"));
        const auto key = topInteger(topPick(query, "t"));
        if (topPick(query, "infoid").empty() || !st || !et || !key) return topEnvelope(1, "参数错误");
        if (!owned) return unknownPost();
        // The fixed text is sent just as it was set, without passing through topYuan.
        if (s->cost) return topEnvelope(0, "", Json{{"cost", *s->cost}});
        const auto cents = s->planCost(*key, *st, *et);
        if (!cents) return topEnvelope(1, "置顶计划不存在");
        return topEnvelope(0, "", Json{{"cost", topYuan(*cents)}});
    });

    peer.onHandler("POST", kCommitPath, [s](const HttpExchange& request) {
        const auto form = request.formPairs();
        const auto user = request.ticketUser();
        const bool owned = s->ownedBy(user.value_or(0), topPick(form, "infoId"));
        std::lock_guard lock(s->mutex);
        if (s->failing.count(kCommitPath)) return HttpReply::text("busy", "text/plain", 500);
        s->endPassed();
        if (!user) return topEnvelope(-1, "请先登录");
        // The form names the user too, and it must be the one the ticket belongs to.
        if (topPick(form, "userId") != std::to_string(*user)) return topEnvelope(1, "用户不一致");
        const std::string post = topPick(form, "infoId");
        const auto type = topInteger(topPick(form, "topType"));
        const auto op = topInteger(topPick(form, "opType"));
        // opType 1 makes a new placement, 2 changes the one in force.
        if (post.empty() || !type || !op || (*type != 0 && *type != 2 && *type != 4) || (*op != 1 && *op != 2))
            return topEnvelope(1, "参数错误");
        if (!owned) return unknownPost();
        const auto placement = s->placementOf(*user, post);
        // Placements past their end were ended above, so an old one does not block a new one.
        if (*op == 1 && placement) return topEnvelope(1, "该信息已置顶");
        if (*op == 2 && (!placement || placement->type != *type)) return topEnvelope(1, "该信息没有置顶");
        // A change starts from the present placement, so fields the request does not set, such as
        // cateDesc, are kept.
        State::Placement next = *op == 2 ? *placement : State::Placement{};
        next.type = *type;
        int64_t price = 0;
        const int64_t now = s->now();
        if (*type == 4) {
            const auto st = topInteger(topPick(form, "startTime")), et = topInteger(topPick(form, "endTime"));
            const auto plan = topInteger(topPick(form, "planType"));
            // Times or a plan that cannot be read, an unknown plan and an end before the start all
            // come out as no cost, and so share one refusal.
            const auto cost = st && et && plan ? s->planCost(*plan, *st, *et) : std::nullopt;
            if (!cost) return topEnvelope(1, "参数错误");
            price = *cost;
            next.startMs = *st, next.endMs = *et, next.planType = *plan;
        } else {
            const auto hours = topInteger(topPick(form, "setHour"));
            if (!hours || *hours < 1) return topEnvelope(1, "参数错误");
            if (*type == 0) {
                // The hours must be those of an offer, which also keeps an arbitrary number from
                // the form out of the multiplication for the end time below.
                const Json* offer = s->immediate(*hours);
                if (!offer) return topEnvelope(1, "置顶时长不存在");
                price = topCents(offer->value("price", "0"));
            } else {
                bool offered = false;
                // Gives -1 for a missing or non-integer field. That matches neither an hour of at
                // least 1 nor a number above 0, so offers in other forms are served but cannot be
                // taken.
                auto integer = [](const Json& f, const char* key) {
                    return f.is_object() && f.contains(key) && f[key].is_number_integer() ? f[key].get<int64_t>() : -1;
                };
                for (const auto& f : s->freeOffers(*user))
                    offered = offered || (integer(f, "hour") == *hours && integer(f, "num") > 0);
                if (!offered) return topEnvelope(1, "没有免费置顶机会");
                if (!s->useFree(*user)) return HttpReply::text("busy", "text/plain", 500);
            }
            // A change adds its hours to the present end, a new placement to now: with the end at
            // 100000000, now at 90000000 and 24 hours, a change ends at 186400000 and a new one at
            // 176400000. The max covers an end that passes between endPassed and this reading of
            // the clock.
            const int64_t from = *op == 2 ? std::max(next.endMs, now) : now;
            // A change by the hour keeps the original start.
            if (*op == 1) next.startMs = now;
            next.endMs = from + *hours * 3600000;
        }
        const std::string amountText = topPick(form, "couponAmount");
        const auto amount = amountText.empty() ? std::optional<int64_t>(0) : topInteger(amountText);
        // The coupon amount is in whole yuan, so "12.5" is refused and empty means 0. The upper
        // limit keeps the conversion to cents far from overflow.
        if (!amount || *amount < 0 || *amount > 100000000) return topEnvelope(1, "参数错误");
        const auto codes = CouponService::splitCodes(topPick(form, "couponPasswords"));
        const int64_t coupons = *amount * 100;
        // An amount without codes is checked as well, so a discount cannot be claimed by the
        // amount alone without checkCoupons seeing it.
        if (!codes.empty() || coupons > 0) {
            if (!s->coupons) return topEnvelope(1, "优惠券不可用");
            const std::string refused = s->coupons->checkCoupons(*user, codes, coupons);
            if (!refused.empty()) return topEnvelope(1, refused);
        }
        // A price of 2500 cents with 10 yuan of coupons leaves 1500, charged as 15.0 yuan. Coupons
        // worth more than the price leave 0, and then no charge is made.
        const int64_t due = std::max<int64_t>(0, price - coupons);
        if (due > 0 && s->balances && !s->balances->charge(*user, static_cast<double>(due) / 100.0))
            return topEnvelope(1, "余额不足");
        // Used up only after the charge went through, so a short balance leaves the coupons
        // unspent. Codes present here mean the check above passed, so the coupon service is not
        // null.
        if (!codes.empty()) s->coupons->useCoupons(*user, codes);
        // Written last, so that a commit refused for its coupons or balance leaves the post's
        // placement as it was.
        s->showTop(*user, post, next);
        return topEnvelope(0, "");
    });

    peer.onHandler("POST", kCancelPath, [s](const HttpExchange& request) {
        const auto form = request.formPairs();
        const auto user = request.ticketUser();
        const bool owned = s->ownedBy(user.value_or(0), topPick(form, "infoId"));
        std::lock_guard lock(s->mutex);
        if (s->failing.count(kCancelPath)) return HttpReply::text("busy", "text/plain", 500);
        s->endPassed();
        if (!user) return topEnvelope(-1, "请先登录");
        const std::string post = topPick(form, "infoId");
        const auto type = topInteger(topPick(form, "topType"));
        if (!owned) return unknownPost();
        const auto placement = s->placementOf(*user, post);
        // The type sent must be that of the placement in force. One that has just run out was
        // ended above, so cancelling it gets this answer too.
        if (!type || !placement || placement->type != *type) return topEnvelope(1, "该信息没有置顶");
        s->showTop(*user, post, std::nullopt);
        return topEnvelope(0, "");
    });
}

}  // namespace peer

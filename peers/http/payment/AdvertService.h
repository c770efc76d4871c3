#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace peer {

class BusinessPosts;
class CouponService;

// Intelligent promotion (pay-per-click) on the local web API, one campaign per user and post,
// for the acting user of the ticket cookie (none, or a differing "userId": respCode -1):
// the entry of a post ("/business/advt/getentry/", GET "infoid"), its commit
// ("/business/advt/commitadvt", POST; "opType" 1 creates, 2 changes the campaign whose
// "subscribeId" is sent) and its switch ("/business/advt/updatestate", POST "state" 0 run, 1 pause).
// Commits and switches show in later entries and are the post's part "advert" of the shared post
// records, with its "isadvt" (set while the campaign runs). A commit's "couponCodes" must be the user's unspent
// coupons (or the campaign's own), which are then spent. `installBalance` adds the promotion balance
// ("/comm/pmc/balance"). Thread-safe.
class AdvertService {
public:
    static constexpr const char* kEntryPath = "/business/advt/getentry/";
    static constexpr const char* kCommitPath = "/business/advt/commitadvt";
    static constexpr const char* kStatePath = "/business/advt/updatestate";
    static constexpr const char* kBalancePath = "/comm/pmc/balance";

    AdvertService();
    ~AdvertService();
    AdvertService(const AdvertService&) = delete;
    AdvertService& operator=(const AdvertService&) = delete;

    void install(HttpPeer& peer);
    void installBalance(HttpPeer& peer);
    // The coupons commits may spend (kept by the caller; none: coupons are refused).
    void setCouponService(CouponService* coupons);
    // The post records campaigns are kept and shown in (records of its own until given).
    void setBusinessPosts(std::shared_ptr<BusinessPosts> posts);
    // Whether a post is the user's own (not set: every post is): the entry, the commit and the
    // switch answer a post that is not with respCode 1 "该信息不存在", as for a post that does
    // not exist. Called outside the service's lock.
    void setPostOwners(std::function<bool(uint64_t user, const std::string& infoId)> owns);
    // New campaigns get ids after the highest kept in the post records (given their store first),
    // the one id a start reads; the campaigns are the records' parts, read as asked.
    void readKept();

    // The entry every post without a campaign starts from (a JSON dictionary).
    void setNewEntry(const std::string& json);
    // Commits and switches refused with this message while set (empty: accepted).
    void setRefusal(const std::string& message);
    void setBalance(double yuan);
    // The campaign record of a user's post as the entry gives it (JSON text).
    std::string entry(uint64_t user, const std::string& postId) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

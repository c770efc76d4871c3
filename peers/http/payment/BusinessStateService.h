#pragma once

#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace peer {

// The paid-service state of the acting user's posts on the local web API, read from the posts'
// records (`BusinessPosts`) the selling services share, so what they commit or cancel shows in
// later reads. GET "/business/getstate"
// ("infoid") answers respData {"bizstate"}; the lists ("/business/getlist", ".../cpc/getlist",
// ".../top/getlist", ".../advt/getlist"; "cid", "pagesize", "pagenum") answer the posts whose
// services match, each {"infoid", "title", "state"} with "state" naming them ("精", "顶", "智").
// No ticket or a differing "userId": respCode 1. Thread-safe.
class BusinessStateService {
public:
    // `posts`: the records shared with the other services (none: a model of its own).
    explicit BusinessStateService(std::shared_ptr<BusinessPosts> posts = nullptr);
    ~BusinessStateService();
    BusinessStateService(const BusinessStateService&) = delete;
    BusinessStateService& operator=(const BusinessStateService&) = delete;

    void install(HttpPeer& peer);

    // Stand for the same calls on the shared records.
    void setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                  const std::string& title = "");
    void setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on);
    std::string stateJson(uint64_t user, const std::string& infoId) const;

    const std::shared_ptr<BusinessPosts>& posts() const { return posts_; }

private:
    std::shared_ptr<BusinessPosts> posts_;
};

}  // namespace peer

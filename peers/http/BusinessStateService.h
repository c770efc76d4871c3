#pragma once

#include "peers/http/HttpPeer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace peer {

// The paid-service state of the acting user's posts on the local web API, one record per post,
// so what other services commit or cancel shows in later reads. GET "/business/getstate"
// ("infoid") answers respData {"bizstate"}; the lists ("/business/getlist", ".../cpc/getlist",
// ".../top/getlist", ".../advt/getlist"; "cid", "pagesize", "pagenum") answer the posts whose
// services match, each {"infoid", "title", "state"} with "state" naming them ("精", "顶", "智").
// No ticket or a differing "userId": respCode 1. Thread-safe.
class BusinessStateService {
public:
    BusinessStateService();
    ~BusinessStateService();
    BusinessStateService(const BusinessStateService&) = delete;
    BusinessStateService& operator=(const BusinessStateService&) = delete;

    void install(HttpPeer& peer);

    // A post's state record (the JSON object text of its bizstate) and title. A post never
    // set may buy every service and uses none.
    void setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                  const std::string& title = "");
    // One flag ("istop", "iscpc", "isadvt", "cantop" ...) of a post.
    void setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on);
    std::string stateJson(uint64_t user, const std::string& infoId) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

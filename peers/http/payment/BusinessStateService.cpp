/*
 * Serves the service flags of the acting user's posts over HTTP, one post at a time or as paged
 * lists. The setters and handlers hold no flags of their own: they pass through to the shared post
 * records, so a change made there by another service shows in the next request. Each handler first
 * settles who is asking, then reads the records and builds its reply from their JSON text.
 */
#include "peers/http/payment/BusinessStateService.h"

#include <nlohmann/json.hpp>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// A flag counts as set when it is true or a non-zero number. A missing flag, a string or null
// counts as off.
bool on(const Json& state, const char* flag) {
    if (!state.contains(flag)) return false;
    const Json& v = state.at(flag);
    return v.is_boolean() ? v.get<bool>() : v.is_number() ? v.get<double>() != 0 : false;
}

// The whole text must be a number: "20" gives 20, while "20a" gives the fallback because only two
// of its three characters are used. Empty and out-of-range text make stoi throw and end in the
// fallback too.
int wholeOr(const std::string& text, int fallback) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        return used == text.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

HttpReply refusal(const std::string& message) {
    return HttpReply::json(Json{{"respCode", 1}, {"errMsg", message}}.dump());
}
}  // namespace

BusinessStateService::BusinessStateService(std::shared_ptr<BusinessPosts> posts)
    : posts_(posts ? std::move(posts) : std::make_shared<BusinessPosts>()) {}
BusinessStateService::~BusinessStateService() = default;

void BusinessStateService::setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                                    const std::string& title) {
    posts_->setState(user, infoId, bizstateJson, title);
}

void BusinessStateService::setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool value) {
    posts_->setFlag(user, infoId, flag, value);
}

std::string BusinessStateService::stateJson(uint64_t user, const std::string& infoId) const {
    return posts_->stateJson(user, infoId);
}

void BusinessStateService::install(HttpPeer& peer) {
    auto posts = posts_;
    // The ticket decides the user. A "userId" in the query may only confirm it, and a differing
    // one is answered exactly like a missing ticket.
    auto actingUser = [](const HttpExchange& request) -> std::optional<uint64_t> {
        auto user = request.ticketUser();
        if (!user) return std::nullopt;
        const std::string claimed = request.queryValue("userId");
        if (!claimed.empty() && claimed != std::to_string(*user)) return std::nullopt;
        return user;
    };
    peer.onHandler("GET", "/business/getstate", [posts, actingUser](const HttpExchange& request) {
        auto user = actingUser(request);
        if (!user) return refusal("请先登录");
        const std::string infoId = request.queryValue("infoid");
        if (infoId.empty()) return refusal("缺少信息");
        // The stored text is parsed so that it nests in the reply as an object rather than as a
        // quoted string.
        Json data{{"bizstate", Json::parse(posts->stateJson(*user, infoId))}};
        return HttpReply::json(Json{{"respCode", 0}, {"errMsg", ""}, {"respData", data}}.dump());
    });
    // A null flag marks the list that takes a post with any of the three services.
    static const std::pair<const char*, const char*> kLists[] = {{"/business/getlist", nullptr},
                                                                 {"/business/cpc/getlist", "iscpc"},
                                                                 {"/business/top/getlist", "istop"},
                                                                 {"/business/advt/getlist", "isadvt"}};
    for (const auto& [path, flag] : kLists) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const char* wanted = flag;
        peer.onHandler("GET", path, [posts, actingUser, wanted](const HttpExchange& request) {
            auto user = actingUser(request);
            if (!user) return refusal("请先登录");
            // Size and page are raised to at least 1, so the subtraction below cannot go negative.
            const int size = std::max(1, wholeOr(request.queryValue("pagesize"), 20));
            const int page = std::max(1, wholeOr(request.queryValue("pagenum"), 1));
            Json matching = Json::array();
            for (const auto& post : posts->posts(*user)) {
                const Json bizstate = Json::parse(post.bizstateJson);
                std::string text;
                if (on(bizstate, "istop")) text += "顶";
                if (on(bizstate, "iscpc")) text += "精";
                if (on(bizstate, "isadvt")) text += "智";
                // A post with no running service is left out of every list. One with istop and
                // iscpc reads "顶精" and appears in the top list as well as the cpc list.
                if (text.empty() || (wanted && !on(bizstate, wanted))) continue;
                matching.push_back(Json{{"infoid", post.infoId}, {"title", post.title}, {"state", text}});
            }
            Json pageRecords = Json::array();
            // Page 2 at size 20 starts at index 20 and ends at 39. A page past the end gives an
            // empty array, and the conversion comes before the multiplication so that large inputs
            // do not overflow int.
            for (size_t i = size_t(page - 1) * size_t(size); i < matching.size() && pageRecords.size() < size_t(size); ++i)
                pageRecords.push_back(matching[i]);
            return HttpReply::json(Json{{"respCode", 0}, {"errMsg", ""}, {"respData", pageRecords}}.dump());
        });
    }
}

}  // namespace peer

/*
 * Answers the web API's questions about which paid services a user's posts use, from a
 * mutex-guarded map in memory. Setters and route handlers share that map through one shared state,
 * so a flag set in code shows in the next reply. Each handler first settles the acting user from
 * the ticket, then locks, then builds its JSON. The four list routes are one handler that differs
 * only in the flag it filters by.
 */
#include "peers/http/BusinessStateService.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

Json freshState() {
    return Json{{"istop", 0}, {"isadvt", 0}, {"iscpc", 0}, {"cantop", 1}, {"canadvt", 1}, {"cancpc", 1}};
}

// Accepts a boolean or a non-zero number; a missing flag or any other type, the text "1" included,
// counts as off.
bool on(const Json& state, const char* flag) {
    if (!state.contains(flag)) return false;
    const Json& v = state.at(flag);
    return v.is_boolean() ? v.get<bool>() : v.is_number() ? v.get<double>() != 0 : false;
}

int wholeOr(const std::string& text, int fallback) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        // The whole text must be a number: "20" gives 20, while "20x" stops after two of three
        // characters and gives the fallback. Empty or out-of-range text throws and ends there too.
        return used == text.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

HttpReply refusal(const std::string& message) {
    return HttpReply::json(Json{{"respCode", 1}, {"errMsg", message}}.dump());
}
}  // namespace

struct BusinessStateService::State {
    struct Post {
        std::string title;
        Json bizstate = freshState();
    };
    mutable std::mutex mutex;
    std::map<uint64_t, std::map<std::string, Post>> posts;

    // Makes a fresh record on first use, so reading also inserts. Needs the lock held.
    Post& of(uint64_t user, const std::string& infoId) { return posts[user][infoId]; }
};

BusinessStateService::BusinessStateService() : state_(std::make_shared<State>()) {}
BusinessStateService::~BusinessStateService() = default;

void BusinessStateService::setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                                    const std::string& title) {
    std::lock_guard lock(state_->mutex);
    auto& post = state_->of(user, infoId);
    post.bizstate = Json::parse(bizstateJson);
    // An empty title leaves the earlier one in place.
    if (!title.empty()) post.title = title;
}

void BusinessStateService::setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool value) {
    std::lock_guard lock(state_->mutex);
    state_->of(user, infoId).bizstate[flag] = value ? 1 : 0;
}

std::string BusinessStateService::stateJson(uint64_t user, const std::string& infoId) const {
    std::lock_guard lock(state_->mutex);
    // A first read leaves a fresh record behind, which the lists pass over since it uses no
    // service.
    return state_->of(user, infoId).bizstate.dump();
}

void BusinessStateService::install(HttpPeer& peer) {
    // Handlers hold the state by shared pointer, so it outlives the service object if the routes
    // do.
    auto s = state_;
    auto actingUser = [](const HttpExchange& request) -> std::optional<uint64_t> {
        auto user = request.ticketUser();
        if (!user) return std::nullopt;
        const std::string claimed = request.queryValue("userId");
        // "userId" may be left out, but when sent it must be the ticket user's id in plain
        // decimal: "007" does not match user 7.
        if (!claimed.empty() && claimed != std::to_string(*user)) return std::nullopt;
        return user;
    };
    peer.onHandler("GET", "/business/getstate", [s, actingUser](const HttpExchange& request) {
        auto user = actingUser(request);
        if (!user) return refusal("请先登录");
        const std::string infoId = request.queryValue("infoid");
        if (infoId.empty()) return refusal("缺少信息");
        std::lock_guard lock(s->mutex);
        Json data{{"bizstate", s->of(*user, infoId).bizstate}};
        return HttpReply::json(Json{{"respCode", 0}, {"errMsg", ""}, {"respData", data}}.dump());
    });
    // A null flag means a post with any service in use matches.
    static const std::pair<const char*, const char*> kLists[] = {{"/business/getlist", nullptr},
                                                                 {"/business/cpc/getlist", "iscpc"},
                                                                 {"/business/top/getlist", "istop"},
                                                                 {"/business/advt/getlist", "isadvt"}};
    for (const auto& [path, flag] : kLists) {
        // Copied to a plain variable because C++17 does not let a lambda capture a structured
        // binding.
        const char* wanted = flag;
        peer.onHandler("GET", path, [s, actingUser, wanted](const HttpExchange& request) {
            auto user = actingUser(request);
            if (!user) return refusal("请先登录");
            // Missing or malformed paging falls back to 20 per page and page 1; zero and negative
            // values are raised to 1, which keeps the subtraction below from going negative.
            const int size = std::max(1, wholeOr(request.queryValue("pagesize"), 20));
            const int page = std::max(1, wholeOr(request.queryValue("pagenum"), 1));
            std::lock_guard lock(s->mutex);
            Json matching = Json::array();
            for (const auto& [infoId, post] : s->posts[*user]) {
                std::string text;
                if (on(post.bizstate, "istop")) text += "顶";
                if (on(post.bizstate, "iscpc")) text += "精";
                if (on(post.bizstate, "isadvt")) text += "智";
                // Posts that use no service are left out of every list, the unfiltered one
                // included.
                if (text.empty() || (wanted && !on(post.bizstate, wanted))) continue;
                matching.push_back(Json{{"infoid", infoId}, {"title", post.title}, {"state", text}});
            }
            Json pageRecords = Json::array();
            // Page 2 of size 20 starts at index 20 and ends at 39; a page past the end gives an
            // empty array. Widening before the multiplication keeps large values from overflowing
            // int.
            for (size_t i = size_t(page - 1) * size_t(size); i < matching.size() && pageRecords.size() < size_t(size); ++i)
                pageRecords.push_back(matching[i]);
            return HttpReply::json(Json{{"respCode", 0}, {"errMsg", ""}, {"respData", pageRecords}}.dump());
        });
    }
}

}  // namespace peer

#include "peers/http/BusinessPosts.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

Json freshBusinessState() {
    return Json{{"istop", 0}, {"isadvt", 0}, {"iscpc", 0}, {"cantop", 1}, {"canadvt", 1}, {"cancpc", 1}};
}
}  // namespace

struct BusinessPosts::State {
    struct Post {
        std::string title;
        Json bizstate = freshBusinessState();
    };
    mutable std::mutex mutex;
    std::map<uint64_t, std::map<std::string, Post>> posts;

    const Post* find(uint64_t user, const std::string& infoId) const {
        auto u = posts.find(user);
        if (u == posts.end()) return nullptr;
        auto p = u->second.find(infoId);
        return p == u->second.end() ? nullptr : &p->second;
    }
};

BusinessPosts::BusinessPosts() : state_(std::make_unique<State>()) {}
BusinessPosts::~BusinessPosts() = default;

void BusinessPosts::setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                             const std::string& title) {
    auto parsed = Json::parse(bizstateJson);
    std::lock_guard lock(state_->mutex);
    auto& post = state_->posts[user][infoId];
    post.bizstate = std::move(parsed);
    if (!title.empty()) post.title = title;
}

void BusinessPosts::setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on) {
    std::lock_guard lock(state_->mutex);
    state_->posts[user][infoId].bizstate[flag] = on ? 1 : 0;
}

std::string BusinessPosts::stateJson(uint64_t user, const std::string& infoId) const {
    std::lock_guard lock(state_->mutex);
    const auto* post = state_->find(user, infoId);
    return post ? post->bizstate.dump() : freshBusinessState().dump();
}

std::optional<std::string> BusinessPosts::knownState(uint64_t user, const std::string& infoId) const {
    std::lock_guard lock(state_->mutex);
    const auto* post = state_->find(user, infoId);
    if (!post) return std::nullopt;
    return post->bizstate.dump();
}

std::vector<BusinessPosts::Post> BusinessPosts::posts(uint64_t user) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Post> out;
    auto u = state_->posts.find(user);
    if (u == state_->posts.end()) return out;
    for (const auto& [infoId, post] : u->second) out.push_back({infoId, post.title, post.bizstate.dump()});
    return out;
}

}  // namespace peer

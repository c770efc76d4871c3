/*
 * Keeps what each user's posts say about their paid services in one mutex-guarded map, user to
 * post id to title, flags and named parts. Setters change the map and, once a store is attached,
 * rewrite that user's whole record before releasing the lock. The state and post-list reads first
 * run an optional hook, outside the lock, and then answer from the map. Attaching a store merges
 * it with memory user by user, the store winning.
 */
#include "peers/http/BusinessPosts.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <mutex>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kPromotionPostsKind = "promotion posts";

// Flags are the numbers 0 and 1, the same form setFlag and setPart write.
Json freshBusinessState() {
    return Json{{"istop", 0}, {"isadvt", 0}, {"iscpc", 0}, {"cantop", 1}, {"canadvt", 1}, {"cancpc", 1}};
}
}  // namespace

struct BusinessPosts::State {
    struct Post {
        std::string title;
        Json bizstate = freshBusinessState();
        std::map<std::string, Json> parts;
    };
    mutable std::mutex mutex;
    std::map<uint64_t, std::map<std::string, Post>> posts;
    std::shared_ptr<PeerStore> store;
    std::function<void()> beforeRead;

    // Copies the hook under the lock but calls it unlocked, so a hook that calls this object's
    // setters does not deadlock on the non-recursive mutex. Callers must not hold the lock yet.
    void refresh() const {
        std::function<void()> before;
        {
            std::lock_guard lock(mutex);
            before = beforeRead;
        }
        if (before) before();
    }

    // Needs the lock held; the pointer is good only as long as the lock is.
    const Post* find(uint64_t user, const std::string& infoId) const {
        auto u = posts.find(user);
        if (u == posts.end()) return nullptr;
        auto p = u->second.find(infoId);
        return p == u->second.end() ? nullptr : &p->second;
    }

    // Needs the lock held. Writes all the user's posts as one record, so a single changed flag
    // rewrites the others too.
    void keep(uint64_t user) const {
        if (!store) return;
        Json kept = Json::object();
        auto u = posts.find(user);
        if (u != posts.end())
            for (const auto& [infoId, post] : u->second) {
                Json parts = Json::object();
                for (const auto& [name, part] : post.parts) parts[name] = part;
                kept[infoId] = Json{{"title", post.title}, {"bizstate", post.bizstate}, {"parts", parts}};
            }
        store->write(kPromotionPostsKind, std::to_string(user), kept.dump());
    }

    // A user's kept posts, or nothing when one of them has the wrong shape.
    static std::optional<std::map<std::string, Post>> postsOf(const Json& kept) {
        if (!kept.is_object()) return std::nullopt;
        std::map<std::string, Post> read;
        for (const auto& [infoId, one] : kept.items()) {
            // A missing field reads as null through the default and so fails the same type test as
            // a wrong one.
            if (!one.is_object() || !one.value("title", Json()).is_string() || !one.value("bizstate", Json()).is_object() ||
                !one.value("parts", Json()).is_object())
                return std::nullopt;
            Post post{one["title"].get<std::string>(), one["bizstate"], {}};
            for (const auto& [name, part] : one["parts"].items()) {
                if (!part.is_object()) return std::nullopt;
                post.parts[name] = part;
            }
            read[infoId] = std::move(post);
        }
        return read;
    }
};

BusinessPosts::BusinessPosts() : state_(std::make_unique<State>()) {}
BusinessPosts::~BusinessPosts() = default;

void BusinessPosts::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    std::map<uint64_t, std::map<std::string, State::Post>> kept;
    // A record of the wrong shape is skipped, so its user counts as not kept and is written anew
    // below if memory has posts for them.
    for (const auto& [user, record] : readJsonById(*state_->store, kPromotionPostsKind))
        if (auto posts = State::postsOf(record)) kept[user] = std::move(*posts);
    for (const auto& [user, posts] : state_->posts)
        if (!kept.count(user)) state_->keep(user);
    // Replaces the user's whole map: with posts A and B in memory and only B in the store, A is
    // gone afterwards.
    for (auto& [user, posts] : kept) state_->posts[user] = std::move(posts);
}

void BusinessPosts::setBeforeRead(std::function<void()> before) {
    std::lock_guard lock(state_->mutex);
    state_->beforeRead = std::move(before);
}

void BusinessPosts::setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                             const std::string& title) {
    // Parsed before the lock and the map are touched, so malformed text throws and changes
    // nothing.
    auto parsed = Json::parse(bizstateJson);
    std::lock_guard lock(state_->mutex);
    auto& post = state_->posts[user][infoId];
    post.bizstate = std::move(parsed);
    // An empty title leaves the earlier one in place.
    if (!title.empty()) post.title = title;
    state_->keep(user);
}

void BusinessPosts::setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on) {
    std::lock_guard lock(state_->mutex);
    state_->posts[user][infoId].bizstate[flag] = on ? 1 : 0;
    state_->keep(user);
}

void BusinessPosts::setPart(uint64_t user, const std::string& infoId, const std::string& part,
                            const std::string& partJson, const std::string& flag, bool on) {
    // Parsing without exceptions: empty, malformed or non-object text all end as "not an object",
    // which removes the part below.
    Json parsed = partJson.empty() ? Json() : Json::parse(partJson, nullptr, false);
    std::lock_guard lock(state_->mutex);
    auto& post = state_->posts[user][infoId];
    if (parsed.is_object()) post.parts[part] = std::move(parsed);
    else post.parts.erase(part);
    post.bizstate[flag] = on ? 1 : 0;
    state_->keep(user);
}

// Lists one named part across all users, by user id and then post id, without running the hook.
std::vector<BusinessPosts::Part> BusinessPosts::parts(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Part> out;
    for (const auto& [user, posts] : state_->posts)
        for (const auto& [infoId, post] : posts)
            if (auto it = post.parts.find(part); it != post.parts.end()) out.push_back({user, infoId, it->second.dump()});
    return out;
}

std::string BusinessPosts::stateJson(uint64_t user, const std::string& infoId) const {
    state_->refresh();
    std::lock_guard lock(state_->mutex);
    const auto* post = state_->find(user, infoId);
    // An unknown post is answered with fresh flags but gets no entry, so knownState still tells it
    // apart.
    return post ? post->bizstate.dump() : freshBusinessState().dump();
}

std::optional<std::string> BusinessPosts::knownState(uint64_t user, const std::string& infoId) const {
    state_->refresh();
    std::lock_guard lock(state_->mutex);
    const auto* post = state_->find(user, infoId);
    if (!post) return std::nullopt;
    return post->bizstate.dump();
}

std::vector<BusinessPosts::Post> BusinessPosts::posts(uint64_t user) const {
    state_->refresh();
    std::lock_guard lock(state_->mutex);
    std::vector<Post> out;
    auto u = state_->posts.find(user);
    if (u == state_->posts.end()) return out;
    // Ids are ordered as text, "10" before "9".
    for (const auto& [infoId, post] : u->second) out.push_back({infoId, post.title, post.bizstate.dump()});
    return out;
}

}  // namespace peer

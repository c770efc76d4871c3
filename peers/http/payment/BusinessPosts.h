#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peer {

class PeerStore;

// The paid-service state ("bizstate") of each user's posts, one record per post: the services
// that sell top placement and intelligent promotion write it, the state reads and the position
// lists show it. A post never set may buy every service and uses none. Each selling service keeps
// its own part of the record (the placement, the campaign) beside the flag that shows it, so one
// write keeps a post's state whole. Thread-safe.
class BusinessPosts {
public:
    struct Post {
        std::string infoId;
        std::string title;
        std::string bizstateJson;
    };
    // A service's part of a post's record.
    struct Part {
        uint64_t user = 0;
        std::string infoId;
        std::string json;
    };

    BusinessPosts();
    ~BusinessPosts();
    BusinessPosts(const BusinessPosts&) = delete;
    BusinessPosts& operator=(const BusinessPosts&) = delete;

    // Keeps the posts in `store`, a row each, and each service's part of a post a row: a
    // user's kept posts take the place of those set, those set for a user with none kept are
    // written once, and each change writes its rows alone (an earlier version's one record per
    // user moves into rows once). Reads ask the store for the rows they need.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Called before each read of the flags (the state, `knownState`, `posts`), outside the
    // records' lock, so a service whose part has run out ends it first.
    void setBeforeRead(std::function<void()> before);

    // A post's record (the JSON object text of its bizstate) and title.
    void setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                  const std::string& title = "");
    // One flag ("istop", "iscpc", "isadvt", "cantop" ...) of a post.
    void setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on);
    // A service's part of a post ("top", "advert": a JSON object's text; "" drops it) and the
    // flag that shows it, in one change.
    void setPart(uint64_t user, const std::string& infoId, const std::string& part, const std::string& partJson,
                 const std::string& flag, bool on);
    // Every post's part of that name.
    std::vector<Part> parts(const std::string& part) const;
    // One post's part of that name, when it has one.
    std::optional<std::string> part(uint64_t user, const std::string& infoId, const std::string& part) const;
    // The parts of that name whose "endMs" is a whole number at or before `atMs` (an index finds them).
    std::vector<Part> partsEndedBy(const std::string& part, int64_t atMs) const;
    // The highest "creativeId" among the parts of that name (an index finds it), 0 for none.
    int64_t highestCreativeId(const std::string& part) const;
    // The post's record, the fresh one when never set.
    std::string stateJson(uint64_t user, const std::string& infoId) const;
    // The post's record only when one was set.
    std::optional<std::string> knownState(uint64_t user, const std::string& infoId) const;
    // The user's posts with a record, by id.
    std::vector<Post> posts(uint64_t user) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace peer

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peer {

// The paid-service state ("bizstate") of each user's posts, one record per post: the services
// that sell top placement and intelligent promotion write it, the state reads and the position
// lists show it. A post never set may buy every service and uses none. Thread-safe.
class BusinessPosts {
public:
    struct Post {
        std::string infoId;
        std::string title;
        std::string bizstateJson;
    };

    BusinessPosts();
    ~BusinessPosts();
    BusinessPosts(const BusinessPosts&) = delete;
    BusinessPosts& operator=(const BusinessPosts&) = delete;

    // A post's record (the JSON object text of its bizstate) and title.
    void setState(uint64_t user, const std::string& infoId, const std::string& bizstateJson,
                  const std::string& title = "");
    // One flag ("istop", "iscpc", "isadvt", "cantop" ...) of a post.
    void setFlag(uint64_t user, const std::string& infoId, const std::string& flag, bool on);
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

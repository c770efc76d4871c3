#pragma once

#include "peers/http/HttpPeer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace peer {

class PositionListService;

// The post information a chat's post card is made of: GET "/misc/getpostinfo" ("postid" and
// "uid"; the acting user from the ticket, else "uid") answers the user's post of that id as a
// JSON object: "id", "type" "2" (a job), "c" its title, "j" the day it was last updated, "d"
// empty (the card's detail line reads "<j><d>更新") and "m" its page. The user's posts are the
// positions (PositionListService) and the my-posts list the chat's post picker shows; any other
// id answers 404. Thread-safe.
class PostInfoService {
public:
    static constexpr const char* kPath = "/misc/getpostinfo";

    explicit PostInfoService(const PositionListService& positions);
    void install(HttpPeer& peer);
    // The post information of the user's post, as a JSON object text; none when there is no such post.
    std::optional<std::string> postInfo(uint64_t user, const std::string& postid) const;

private:
    const PositionListService& positions_;
};

}  // namespace peer

#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace peer {

class PositionListService;

// The post information a chat's post card is made of: GET "/misc/getpostinfo" ("postid" and
// "uid") answers the post of that id of the account holding the request's ticket (the "PPU"
// cookie, a ticket the passport issued to that account: see setTicketOf) as a JSON object: "id",
// "type" "2" (a job), "c" its title, "j" the day it was last updated, "d" empty (the card's detail
// line reads "<j><d>更新") and "m" its page. The user's posts are the positions
// (PositionListService), which the my-posts list the chat's post picker shows also lists (see
// ownPosts); any other id answers 404. A missing or unknown ticket is refused with the fast-hire
// envelope's -100 "请先登录" (every ticket, until setTicketOf). Thread-safe.
class PostInfoService {
public:
    static constexpr const char* kPath = "/misc/getpostinfo";

    explicit PostInfoService(const PositionListService& positions);
    // The ticket the passport issued last to an account ("UID=...&TK=..."), empty when none;
    // set before install.
    void setTicketOf(std::function<std::string(uint64_t uid)> ticketOf);
    void install(HttpPeer& peer);
    // The post information of the user's post, as a JSON object text; none when there is no such
    // post.
    std::optional<std::string> postInfo(uint64_t user, const std::string& postid) const;
    // The my-posts list of the user: a page of its positions on show, newest first, as the list's
    // post records (a JSON array text; "postUrl" left to the list).
    std::string ownPosts(uint64_t user, int64_t first, int64_t size) const;
    // What the public page of a post shows: the position's title and its trade (or its area);
    // none for an id no account holds.
    std::optional<std::pair<std::string, std::string>> shownPost(int64_t id) const;

private:
    const PositionListService& positions_;
    std::function<std::string(uint64_t)> ticketOf_;
};

}  // namespace peer

/*
 * Builds the card JSON of one post from two sources tried in turn: the positions service, then the
 * my-posts records. Both pass through fieldText and postInfoOf, so the card has the same shape
 * whichever source knew the post. The handler finds the user, calls postInfo and turns an empty
 * result into a 404.
 */
#include "peers/http/PostInfoService.h"

#include "peers/http/PositionListService.h"
#include "peers/http/PostingReplies.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace peer {

namespace {

using PostJson = nlohmann::ordered_json;

// A record's field as text: a string as it is, a number in decimal.
std::string fieldText(const PostJson& record, const char* key) {
    // A missing field and a null one both give empty text; the number 42 gives "42".
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return std::string();
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// "YYYY-MM-DD" of a date given as such or as milliseconds since 1970 (local time).
std::string dayOf(const std::string& when) {
    // Only eleven or more digits count as milliseconds. Other text is cut to ten characters:
    // "2024-05-01 12:30" gives "2024-05-01".
    if (when.size() < 11 || when.find_first_not_of("0123456789") != std::string::npos) return when.substr(0, 10);
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(when.c_str(), nullptr, 10) / 1000);
    // localtime_r fills this call's own tm; localtime's shared buffer could be overwritten by
    // another worker thread.
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

PostJson postInfoOf(const std::string& id, const std::string& title, const std::string& updated, const std::string& page) {
    return PostJson{{"id", id}, {"type", "2"}, {"c", title}, {"j", dayOf(updated)}, {"d", ""}, {"m", page}};
}

}  // namespace

// Kept by reference, so the positions service has to outlive this one.
PostInfoService::PostInfoService(const PositionListService& positions) : positions_(positions) {}

void PostInfoService::setTicketOf(std::function<std::string(uint64_t)> ticketOf) {
    ticketOf_ = std::move(ticketOf);
}

std::optional<std::string> PostInfoService::postInfo(uint64_t user, const std::string& postid, const std::string& base) const {
    if (postid.empty()) return std::nullopt;
    // With exceptions off, text that is not JSON parses to a discarded value, which is no object,
    // and the search moves on to the my-posts records.
    if (const PostJson position = PostJson::parse(positions_.position(user, postid), nullptr, false); position.is_object())
        return postInfoOf(postid, fieldText(position, "jobtitle"), fieldText(position, "updatetime"), fieldText(position, "murl"))
            .dump();
    // With a base, post 7 gets the page base + "/post/7.html"; with an empty one it keeps the
    // record's own postUrl.
    for (const auto& post : ownPostRecords())
        if (fieldText(post, "postId") == postid)
            return postInfoOf(postid, fieldText(post, "title"), fieldText(post, "time"),
                              base.empty() ? fieldText(post, "postUrl") : base + "/post/" + postid + ".html")
                .dump();
    return std::nullopt;
}

void PostInfoService::install(HttpPeer& peer) {
    // Captures this, so the service has to live as long as the peer may call the handler.
    peer.onHandler("GET", kPath, [this](const HttpExchange& request) {
        const auto user = request.ticketHolder(ticketOf_);
        if (!user) return HttpReply::json(R"({"resultcode":-100,"resultmsg":"请先登录"})");
        // The my-posts list's pages are served on the peer asked, as the list names them.
        auto info = postInfo(*user, request.queryValue("postid"), "http://" + request.header("Host"));
        if (!info) return HttpReply::json(R"({"respCode":-1,"errMsg":"no such post"})", 404);
        return HttpReply::json(*info);
    });
}

}  // namespace peer

/*
 * Turns the positions held by the position list into three views: a chat card for one post, the
 * records of a my-posts page, and the title and line of a public page. Each call fetches JSON text
 * from that service, parses it without exceptions and copies out selected fields, so no posts are
 * kept here. The HTTP handler finds the account from the ticket first and then builds the card
 * through the same lookup that direct callers use.
 */
#include "peers/http/publishing/PostInfoService.h"

#include "peers/http/publishing/PositionListService.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace peer {

namespace {

using PostJson = nlohmann::ordered_json;

// A record's field as text: a string as it is, a number in decimal.
std::string fieldText(const PostJson& record, const char* key) {
    // A missing or null field reads as empty, so callers need not tell the two apart; 30001 and
    // "30001" both give the text 30001.
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return std::string();
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// "YYYY-MM-DD" of a date given as such or as milliseconds since 1970 (local time).
std::string dayOf(const std::string& when) {
    // Only 11 or more digits count as milliseconds. Other text is cut to ten characters, so
    // "2025-12-14 08:30" gives "2025-12-14" and an empty date stays empty.
    if (when.size() < 11 || when.find_first_not_of("0123456789") != std::string::npos) return when.substr(0, 10);
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(when.c_str(), nullptr, 10) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Milliseconds since 1970 of a date given as such or as "YYYY-MM-DD" (its local midnight); 0
// for anything else.
int64_t millisecondsOf(const std::string& when) {
    if (when.size() >= 11 && when.find_first_not_of("0123456789") == std::string::npos)
        return std::strtoll(when.c_str(), nullptr, 10);
    std::tm local{};
    if (when.size() != 10 || !strptime(when.c_str(), "%Y-%m-%d", &local)) return 0;
    // Lets mktime work out daylight saving for that date; the zero left by the initializer would
    // declare standard time and could shift midnight by an hour.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    return seconds < 0 ? 0 : static_cast<int64_t>(seconds) * 1000;
}

PostJson postInfoOf(const std::string& id, const std::string& title, const std::string& updated, const std::string& page) {
    return PostJson{{"id", id}, {"type", "2"}, {"c", title}, {"j", dayOf(updated)}, {"d", ""}, {"m", page}};
}

}  // namespace

// Only a reference is kept, so the position list must outlive this object.
PostInfoService::PostInfoService(const PositionListService& positions) : positions_(positions) {}

void PostInfoService::setTicketOf(std::function<std::string(uint64_t)> ticketOf) {
    ticketOf_ = std::move(ticketOf);
}

std::optional<std::string> PostInfoService::postInfo(uint64_t user, const std::string& postid) const {
    if (postid.empty()) return std::nullopt;
    // Text that does not parse gives a discarded value rather than an exception, and it fails the
    // object test, ending in no post.
    if (const PostJson position = PostJson::parse(positions_.position(user, postid), nullptr, false); position.is_object())
        return postInfoOf(postid, fieldText(position, "jobtitle"), fieldText(position, "updatetime"), fieldText(position, "murl"))
            .dump();
    return std::nullopt;
}

std::string PostInfoService::ownPosts(uint64_t user, int64_t first, int64_t size) const {
    PostJson posts = PostJson::array();
    for (const auto& position : PostJson::parse(positions_.shownPage(user, first, size), nullptr, false)) {
        const std::string id = fieldText(position, "jobid");
        // Seventeen digits always fit in int64_t, so the conversion below cannot overflow. A
        // skipped record is not replaced, so a page may hold fewer than `size` posts.
        if (id.empty() || id.size() > 17 || id.find_first_not_of("0123456789") != std::string::npos) continue;
        const int64_t looks = std::strtoll(fieldText(position, "looknum").c_str(), nullptr, 10);
        PostJson post{{"postId", std::strtoll(id.c_str(), nullptr, 10)},
                      {"cateId", std::strtoll(fieldText(position, "cateid").c_str(), nullptr, 10)},
                      {"cateName", fieldText(position, "catename")},
                      {"title", fieldText(position, "jobtitle")},
                      {"picUrl", ""},
                      {"visCount", looks},
                      {"state", 1},
                      {"vipPost", fieldText(position, "jobclass") == "11"},
                      {"all_visit_count", looks},
                      {"bizstate", position.value("bizstate", PostJson::object())}};
        // A date that cannot be read gives 0, and the record then goes without "time" instead of
        // showing 1970.
        if (const int64_t updated = millisecondsOf(fieldText(position, "updatetime")); updated > 0) post["time"] = updated;
        posts.push_back(std::move(post));
    }
    return posts.dump();
}

std::optional<std::pair<std::string, std::string>> PostInfoService::shownPost(int64_t id) const {
    const PostJson position = PostJson::parse(positions_.heldPosition(id), nullptr, false);
    if (!position.is_object()) return std::nullopt;
    std::string line = fieldText(position, "catename");
    if (line.empty()) line = fieldText(position, "workplace");
    return std::pair{fieldText(position, "jobtitle"), line};
}

void PostInfoService::install(HttpPeer& peer) {
    // The handler captures this object, which must therefore outlive the handler's use by the
    // peer.
    peer.onHandler("GET", kPath, [this](const HttpExchange& request) {
        const auto user = request.ticketHolder(ticketOf_);
        if (!user) return HttpReply::json(R"({"resultcode":-100,"resultmsg":"请先登录"})");
        // The lookup uses the ticket's account; a "uid" in the query is not read.
        auto info = postInfo(*user, request.queryValue("postid"));
        if (!info) return HttpReply::json(R"({"respCode":-1,"errMsg":"no such post"})", 404);
        return HttpReply::json(*info);
    });
}

}  // namespace peer

#pragma once

#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace peer {

class PeerStore;

// The accounts' own posts, where the peers keep them (the positions): the my-posts list then
// lists an account's own, and a post's page and short address are those of the post they hold.
struct OwnPosts {
    // A page of the account's posts as the list's records (a JSON array text).
    std::function<std::string(uint64_t user, int64_t first, int64_t size)> page;
    // The title and the line under it of the page of a post some account holds; none for others.
    std::function<std::optional<std::pair<std::string, std::string>>(int64_t id)> shown;
};

// What the local peer answers for general posting: a posting template and the category tree
// (XML, with their versions), the all-cities list and the age ranges (also for guests; both
// with "respData" as a JSON text), the four recruiting dictionaries and the my-posts calls: over
// `own` when given, else over a small list of sample posts that deletes really remove.
// Given a store, each account's deletions are kept there, a row each, and hold at the next start.
void installPostingReplies(HttpPeer& peer, std::shared_ptr<PeerStore> store = nullptr, OwnPosts own = {});

// The id of a choice of the recruiting dictionaries it serves, by the choice's text (a salary
// with or without its unit "元"); null when the dictionary has no such text.
enum class PostingChoice { Salary, WorkYears, Education };
nlohmann::ordered_json postingChoiceId(PostingChoice choice, const std::string& text);
// The text of a choice by its id; null when the dictionary has no such id.
nlohmann::ordered_json postingChoiceName(PostingChoice choice, const std::string& id);

// The posts the my-posts calls start with, as "/comm/getpostlist" lists them.
nlohmann::ordered_json ownPostRecords();

// The documents it serves, for tests that script their own variants.
std::string postingTemplateXml(const std::string& version);
std::string postingCategoryXml();
std::string allCitiesReply();
std::string ageListReply();

}  // namespace peer

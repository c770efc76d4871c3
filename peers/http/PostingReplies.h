#pragma once

#include "peers/http/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace peer {

class PeerStore;

// What the local peer answers for general posting: a posting template and the category tree
// (XML, with their versions), the all-cities list and the age ranges (also for guests; both
// with "respData" as a JSON text), the four recruiting dictionaries and the my-posts calls over a small list of posts that deletes really remove.
// Given a store, each account's deletions are kept there, a row each, and hold at the next start.
void installPostingReplies(HttpPeer& peer, std::shared_ptr<PeerStore> store = nullptr);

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

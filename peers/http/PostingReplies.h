#pragma once

#include "peers/http/HttpPeer.h"

#include <string>

namespace peer {

// What the local peer answers for general posting: a posting template and the category tree
// (XML, with their versions), the all-cities list and the age ranges (also for guests; both
// with "respData" as a JSON text), the four recruiting dictionaries and the my-posts calls over a small list of posts that deletes really remove.
void installPostingReplies(HttpPeer& peer);

// The documents it serves, for tests that script their own variants.
std::string postingTemplateXml(const std::string& version);
std::string postingCategoryXml();
std::string allCitiesReply();
std::string ageListReply();

}  // namespace peer

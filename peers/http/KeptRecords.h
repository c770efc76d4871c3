#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace peer {

class PeerStore;

// Every record of a kind whose key is a positive number (a user id, an order number) and whose
// value is JSON, read back as the pair; a record with any other key or text is passed over.
std::vector<std::pair<uint64_t, nlohmann::ordered_json>> readJsonById(const PeerStore& store, std::string_view kind);

}  // namespace peer

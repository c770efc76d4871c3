#pragma once

#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace peer {

// Every record of a kind whose key is a positive number (a user id, an order number) and whose
// value is JSON, read back as the pair; a record with any other key or text is passed over.
std::vector<std::pair<uint64_t, nlohmann::ordered_json>> readJsonById(const PeerStore& store, std::string_view kind);

// When the store was first started (ms since 1970): `nowMs` at its first start, kept there and
// read back at every later one (`nowMs` again, unkept, when the store refuses the write).
int64_t firstStartOf(PeerStore& store, int64_t nowMs);

// A service's own tables, a row a thing (see the circle's): `schema`'s statements make them when
// missing. A store in memory holding them, what a service keeps before it is given a file.
std::shared_ptr<PeerStore> tablesInMemory(const std::vector<const char*>& schema);
// The changes that make `schema`'s tables in a store.
std::vector<PeerStore::Change> schemaChanges(const std::vector<const char*>& schema);
// The changes that copy every row of `tables` held in `from` into another store with the same
// tables, a row whose key is taken there already passed over.
std::vector<PeerStore::Change> copyRows(const PeerStore& from, const std::vector<const char*>& tables);
// The changes that delete the records of a kind whose key is among `ids` (moved into rows).
std::vector<PeerStore::Change> removeRecords(std::string_view kind, const std::vector<uint64_t>& ids);
// A value read from a row: a whole number (0 for any other), or a text ("" for any other).
int64_t numberIn(const PeerStore::Field& field);
std::string textIn(const PeerStore::Field& field);

}  // namespace peer

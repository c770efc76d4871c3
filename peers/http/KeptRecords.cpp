/*
 * Turns a kind's stored texts into JSON records with numeric ids, passing over what does not parse
 * so that one bad record does not stop the rest.
 */
#include "peers/http/KeptRecords.h"

#include "peers/http/PeerStore.h"

#include <charconv>

namespace peer {

std::vector<std::pair<uint64_t, nlohmann::ordered_json>> readJsonById(const PeerStore& store, std::string_view kind) {
    std::vector<std::pair<uint64_t, nlohmann::ordered_json>> out;
    for (const auto& [key, text] : store.readAll(kind)) {
        uint64_t id = 0;
        const char* end = key.data() + key.size();
        const auto [stop, error] = std::from_chars(key.data(), end, id);
        // Each id has one spelling: "42" passes, "042" and "42x" do not. An empty key already
        // fails in from_chars, before key[0] is read.
        if (error != std::errc() || stop != end || id == 0 || key[0] == '0') continue;
        auto value = nlohmann::ordered_json::parse(text, nullptr, false);
        if (value.is_discarded()) continue;
        out.emplace_back(id, std::move(value));
    }
    return out;
}

}  // namespace peer

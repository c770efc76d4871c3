/*
 * Answers each request with the same four built-in talents, whatever the query holds, building
 * each JSON entry from its table row and index.
 */
#include "peers/http/resumes/InviteGuestService.h"

#include "peers/http/server/ServiceReplies.h"

#include <nlohmann/json.hpp>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

struct GuestTalent {
    const char *name, *position, *bus;
    int distance;
    bool resume;
};

// Source type 2 (every other one from the first) comes with its distance in metres, source type 1
// with its area only.
const GuestTalent kGuestTalents[] = {{"孙悦", "服务员", "望京", 600, true},
                                     {"周涛", "快递员", "", 0, false},
                                     {"吴敏", "文员", "国贸", 950, true},
                                     {"郑凯", "保安", "", 0, false}};

// The index sets the ids and, by its parity, the source type: 0 gives ruserid 20000401, rid
// 40000401, distance "600" and type "2"; 1 gives ruserid 20000402, distance "0", type "1" and no
// rid.
Json guestEntry(int index) {
    const auto& t = kGuestTalents[index];
    Json entry{{"ruserid", 20000401 + index}, {"name", t.name}, {"cname", t.position},
               {"dis", std::to_string(index % 2 == 0 ? t.distance : 0)},
               {"sourcetype", index % 2 == 0 ? "2" : "1"}};
    if (t.resume) entry["rid"] = 40000401 + index;
    if (*t.bus) entry["bus"] = t.bus;
    else entry["pos"] = "朝阳区";
    return entry;
}
}  // namespace

void InviteGuestService::install(HttpPeer& peer) {
    peer.onHandler("GET", kGuestListPath, [](const HttpExchange&) {
        Json data = Json::array();
        // Inside the class this name is the header's count, 4, not the table above, so the two
        // must change together.
        for (int i = 0; i < kGuestTalents; ++i) data.push_back(guestEntry(i));
        return textEnvelope(0, "", Json{{"result", Json{{"totalnum", 0}, {"leftnum", 0}, {"data", data}}}});
    });
}

}  // namespace peer

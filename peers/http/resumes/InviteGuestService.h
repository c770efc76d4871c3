#pragma once

#include "peers/http/server/HttpPeer.h"

namespace peer {

// The nearby talents a guest sees ("/doduzor/forwardingnologin/getinvitelist" on the web API): an
// envelope whose result holds the list under its own "result". Needs no ticket; the coordinates
// are recorded with the request.
class InviteGuestService {
public:
    static constexpr const char* kGuestListPath = "/doduzor/forwardingnologin/getinvitelist";
    static constexpr int kGuestTalents = 4;

    void install(HttpPeer& peer);
};

}  // namespace peer

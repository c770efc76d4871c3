#pragma once

#include "peers/http/HttpPeer.h"

namespace peer {

// What the local peer answers when `tessel` runs against it and nothing more specific was
// scripted: usage-report batches are taken, pictures are stored under a made-up name, unit
// parameter lists are empty, a position lies in Beijing; anything else is a 404 in the
// service's envelope. Later routes (on, enqueue) win over these.
void installDefaultReplies(HttpPeer& peer);

}  // namespace peer

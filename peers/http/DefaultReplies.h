#pragma once

#include "peers/http/HttpPeer.h"
#include "peers/http/PictureStore.h"

#include <functional>

namespace peer {

// The start of the line `tessel` prints for each request its local peers do not serve.
constexpr const char* kUnservedLineMark = "[local peers] not served: ";

// What the local peer answers when `tessel` runs against it and nothing more specific was
// scripted: usage-report batches are taken, uploaded pictures are kept in `pictures` and served
// back (a store of its own unless one is shared with other peers), unit
// parameter lists are empty, a position lies in Beijing (朝阳, its business area 国贸); anything
// else is a 404 in the service's envelope, told first to `unserved` when given. Later routes (on,
// enqueue, fallbacks that pass on what they do not serve) win over these.
void installDefaultReplies(HttpPeer& peer, std::function<void(const HttpExchange&)> unserved = {},
                           PictureStore pictures = PictureStore());

}  // namespace peer

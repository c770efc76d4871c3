#pragma once

#include "peers/http/messages/PictureStore.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/server/HostPeers.h"

#include <functional>
#include <memory>

namespace peer {

class PeerStore;

// The start of the line `tessel` prints for each request its local peers do not serve.
constexpr const char* kUnservedLineMark = "[local peers] not served: ";
// The start of the line `tessel` prints, while its local peers run, for each request the app
// sends that the table of its requests does not list under a key pointing at its address.
constexpr const char* kUnlistedLineMark = "[requests] not in the table: ";

// What the local peers answer when `tessel` runs against them and nothing more specific was
// scripted, each on the peer of its host: the web API takes usage-report batches and gives
// empty unit parameter lists (and the posting replies), the picture upload keeps uploaded
// pictures in `pictures` (a store of its own unless one is shared) and the hosts that serve
// pictures give them back (PictureStore::install), the map places a position in Beijing (朝阳,
// its business area 国贸). Later routes (on, enqueue, shapes that pass on what they do not serve)
// win over these. Give each peer installNotServed first, as the shapes pass on to what the peer
// did before.
// The my-posts deletions are kept in `store` when one is given; the my-posts list lists `own`
// when given (installPostingReplies).
void installDefaultReplies(const HostPeers& hosts, PictureStore pictures = PictureStore(),
                           std::shared_ptr<PeerStore> store = nullptr, OwnPosts own = {});

// What a peer answers for a path it does not serve: a 404 in the service's envelope, told
// first to `unserved` when given. Replaces what the peer answered such paths with before.
void installNotServed(HttpPeer& peer, std::function<void(const HttpExchange&)> unserved = {});

}  // namespace peer

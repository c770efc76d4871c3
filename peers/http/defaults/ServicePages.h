#pragma once

#include "peers/http/server/HostPeers.h"

#include <cstdint>
#include <functional>

namespace peer {

// The service's plain web pages as the app opens them: the help page, the paid-service pages
// ("/cube/m/pm/<kind>/<source>/<position>", their rules), the operations' lottery page, the
// portal's share page (its home, "/", and "/share"), the feature introduction pages
// ("/static/mogi/tessel1.html" to "tessel3.html") and top placement's rules ("/337.html"). Each is a small HTML page of text and links; unknown paths go on to the fallback that
// was there before.
// With `knownPost`, a paid-service page is only a page of a post it knows.
void installServicePages(const HostPeers& hosts, std::function<bool(int64_t post)> knownPost = nullptr);

}  // namespace peer

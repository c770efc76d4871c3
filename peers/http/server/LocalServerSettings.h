#pragma once

#include <string>

namespace peer {

// The text of a tessel settings file that names every host key: each server and service at
// http://127.0.0.1:0 (the https ones at https://127.0.0.1:0, the circle's picture servers with
// their "/"), the messaging server at 127.0.0.1:0, and "local_peers_apart": tessel starts a local
// peer of its own on a free port for each key and uses those, so runs side by side never share a
// port and a request asked of the wrong host goes unserved. Without local peers
// (--no-local-peers) every request fails at once: nothing listens on port 0.
std::string localServerSettings();

}  // namespace peer

#pragma once

#include <string>

namespace peer {

// The text of a tessel settings file whose servers all are http://127.0.0.1:0, whose https
// addresses are https://127.0.0.1:0 and whose messaging server is 127.0.0.1:0: tessel starts its
// local peers on free ports and uses those, so runs side by side never share a port. Without
// local peers (--no-local-peers) every request fails at once: nothing listens on port 0.
std::string localServerSettings();

}  // namespace peer

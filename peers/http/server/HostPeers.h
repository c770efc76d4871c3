#pragma once

#include "peers/http/server/HttpPeer.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace peer {

// Which local peer serves each host key of the app's settings ("web_api", "passport", ...), so
// that a service installs each route on the peer of its own host and a path asked of another
// host goes unserved. Several keys may share a peer. Made from one peer, every key is served
// there (a service's own tests). Holds the peers weakly: they outlive it.
class HostPeers {
public:
    HostPeers() = default;
    HostPeers(HttpPeer& every);  // NOLINT: one peer for every host is the common case in tests
    void add(const std::string& key, HttpPeer& peer);

    // The peer of a host key; nullptr when no local peer serves that host.
    HttpPeer* peerOf(const std::string& key) const;
    // A route on the key's peer; nothing when no local peer serves that host.
    void on(const std::string& key, const std::string& method, const std::string& path, HttpReply reply) const;
    void onHandler(const std::string& key, const std::string& method, const std::string& path,
                   HttpPeer::Handler handler) const;
    // The route's bodies are uploads (see HttpPeer::takesBytes).
    void takesBytes(const std::string& key, const std::string& method, const std::string& path) const;
    // Where a route per path cannot do (a picture's name under a folder, a page per position):
    // `serve` answers the paths of its one shape and gives nothing for any other, which goes on
    // to what the key's peer did before (in the end: recorded as not served).
    // Who installs routes from now on, on every peer (see HttpPeer::installingAs).
    void installingAs(const std::string& owner) const;
    using ShapeHandler = std::function<std::optional<HttpReply>(const HttpExchange&)>;
    void onShape(const std::string& key, ShapeHandler serve) const;

private:
    HttpPeer* every_ = nullptr;
    std::map<std::string, HttpPeer*> byKey_;
};

}  // namespace peer

/*
 * Passes route installs for a host key on to the peer that serves it. Each install goes through
 * peerOf, so a key without a peer installs nothing and reports nothing. With a peer given at
 * construction, the map is never consulted for a key.
 */
#include "peers/http/server/HostPeers.h"

#include <utility>

namespace peer {

HostPeers::HostPeers(HttpPeer& every) : every_(&every) {}

void HostPeers::add(const std::string& key, HttpPeer& peer) {
    // Adding a key again points it at the new peer; routes already installed on the old one stay
    // there.
    byKey_[key] = &peer;
}

HttpPeer* HostPeers::peerOf(const std::string& key) const {
    if (every_) return every_;
    const auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

void HostPeers::on(const std::string& key, const std::string& method, const std::string& path, HttpReply reply) const {
    if (HttpPeer* peer = peerOf(key)) peer->on(method, path, std::move(reply));
}

void HostPeers::takesBytes(const std::string& key, const std::string& method, const std::string& path) const {
    if (HttpPeer* peer = peerOf(key)) peer->takesBytes(method, path);
}

void HostPeers::onHandler(const std::string& key, const std::string& method, const std::string& path,
                          HttpPeer::Handler handler) const {
    if (HttpPeer* peer = peerOf(key)) peer->onHandler(method, path, std::move(handler));
}

void HostPeers::installingAs(const std::string& owner) const {
    if (every_) every_->installingAs(owner);
    for (const auto& [key, peer] : byKey_) peer->installingAs(owner);
}

void HostPeers::onShape(const std::string& key, ShapeHandler serve) const {
    HttpPeer* peer = peerOf(key);
    if (!peer) return;
    // The old fallback is read before the new one is set, so calls stack: the shape installed last
    // is asked first.
    peer->setFallback([serve = std::move(serve), previous = peer->fallback()](const HttpExchange& request) {
        if (auto reply = serve(request)) return std::move(*reply);
        return previous ? previous(request) : HttpReply::text("no reply scripted for " + request.path, "text/plain", 404);
    });
}

}  // namespace peer

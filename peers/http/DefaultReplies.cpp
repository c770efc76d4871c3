#include "peers/http/DefaultReplies.h"

#include "peers/http/PostingReplies.h"

#include <regex>
#include <string>

namespace peer {

void installDefaultReplies(const HostPeers& hosts, PictureStore pictures, std::shared_ptr<PeerStore> store) {
    // The app's log reports come compressed.
    hosts.on("web_api", "POST", "/logreport/batup", HttpReply::json("{}"));
    hosts.takesBytes("web_api", "POST", "/logreport/batup");
    hosts.on("web_api", "GET", "/comm/getunitparam", HttpReply::json(R"({"respCode":0,"respData":[]})"));
    // The pictures: uploads on the picture host, kept pictures wherever pictures are served.
    pictures.install(hosts);
    if (HttpPeer* web = hosts.peerOf("web_api")) installPostingReplies(*web, std::move(store));
    // A position's place, asked by its longitude and latitude: "<lon>/<lat>/".
    hosts.onShape("map", [](const HttpExchange& request) -> std::optional<HttpReply> {
        static const std::regex shape(R"(/api/map/zbForTess/-?[0-9]+(\.[0-9]+)?/-?[0-9]+(\.[0-9]+)?/)");
        if (request.method != "GET" || !std::regex_match(request.path, shape)) return std::nullopt;
        return HttpReply::json(
            R"({"result":{"city":["1","bj","北京"],"area":["1142","chaoyang","朝阳"],"buss":["114201","guomao","国贸"]}})");
    });
}

void installNotServed(HttpPeer& peer, std::function<void(const HttpExchange&)> unserved) {
    peer.setFallback([unserved = std::move(unserved)](const HttpExchange& request) {
        if (unserved) unserved(request);
        return HttpReply::json(R"({"respCode":-1,"errMsg":"not served by the local peer"})", 404);
    });
}

}  // namespace peer

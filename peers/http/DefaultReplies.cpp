#include "peers/http/DefaultReplies.h"

#include "peers/http/PostingReplies.h"

#include <string>

namespace peer {

void installDefaultReplies(HttpPeer& peer, std::function<void(const HttpExchange&)> unserved, PictureStore pictures) {
    peer.on("POST", "/logreport/batup", HttpReply::json("{}"));
    peer.on("GET", "/comm/getunitparam", HttpReply::json(R"({"respCode":0,"respData":[]})"));
    installPostingReplies(peer);
    peer.setFallback([unserved = std::move(unserved)](const HttpExchange& request) {
        if (request.path.rfind("/api/map/zbForTess/", 0) == 0) {
            return HttpReply::json(
                R"({"result":{"city":["1","bj","北京"],"area":["1142","chaoyang","朝阳"],"buss":["114201","guomao","国贸"]}})");
        }
        if (unserved) unserved(request);
        return HttpReply::json(R"({"respCode":-1,"errMsg":"not served by the local peer"})", 404);
    });
    // After the fallback, which its own passes what it does not serve to.
    pictures.install(peer);
}

}  // namespace peer

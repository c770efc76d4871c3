#include "peers/http/DefaultReplies.h"

#include "peers/http/PostingReplies.h"

#include <atomic>
#include <memory>
#include <string>

namespace peer {

void installDefaultReplies(HttpPeer& peer, std::function<void(const HttpExchange&)> unserved) {
    peer.on("POST", "/logreport/batup", HttpReply::json("{}"));
    peer.on("GET", "/comm/getunitparam", HttpReply::json(R"({"respCode":0,"respData":[]})"));
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto storePicture = [counter](const HttpExchange&) {
        return HttpReply::text("tessel-" + std::to_string(++*counter) + ".jpg");
    };
    // Pictures go to the upload service's root; the storage path rides in "Pic-Path".
    peer.onHandler("POST", "/", storePicture);
    peer.onHandler("POST", "/userauth/pp/", storePicture);
    // The business picture upload of the in-app pages.
    peer.onHandler("POST", "/tools/uploadpic/tessel", [counter](const HttpExchange&) {
        int n = ++*counter;
        return HttpReply::json(R"({"code":0,"msg":"上传成功","data":{"id":)" + std::to_string(n) +
                               R"(,"url":"tessel-)" + std::to_string(n) + R"(.jpg"}})");
    });
    installPostingReplies(peer);
    peer.setFallback([unserved = std::move(unserved)](const HttpExchange& request) {
        if (request.path.rfind("/api/map/zbForTess/", 0) == 0) {
            return HttpReply::json(
                R"({"result":{"city":["1","bj","北京"],"area":["1142","chaoyang","朝阳"],"buss":["114201","guomao","国贸"]}})");
        }
        if (unserved) unserved(request);
        return HttpReply::json(R"({"respCode":-1,"errMsg":"not served by the local peer"})", 404);
    });
}

}  // namespace peer

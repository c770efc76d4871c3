#include "peers/http/ChatFileService.h"

#include <map>
#include <mutex>

namespace peer {

struct ChatFileService::State {
    std::mutex mutex;
    std::map<std::string, std::string> pictures;
};

ChatFileService::ChatFileService() : state_(std::make_shared<State>()) {}

void ChatFileService::install(HttpPeer& peer) {
    std::weak_ptr<State> weak = state_;
    peer.onHandler("POST", kPicturePath, [weak](const HttpExchange& request) {
        auto state = weak.lock();
        if (!state) return HttpReply::json("{}", 503);
        std::string md5;
        for (const auto& [key, value] : request.formPairs())
            if (key == "md5") md5 = value;
        std::lock_guard lock(state->mutex);
        auto found = state->pictures.find(md5);
        if (found == state->pictures.end()) return HttpReply::text("no such file", "text/plain", 404);
        return HttpReply::text(found->second, "image/jpeg");
    });
    // The reply's body is not read beyond being JSON.
    peer.on("POST", kPictureUploadPath, HttpReply::json(R"({"respCode":0})"));
    peer.on("POST", kVoiceUploadPath, HttpReply::json(R"({"respCode":0})"));
}

void ChatFileService::addPicture(const std::string& md5, std::string jpeg) {
    std::lock_guard lock(state_->mutex);
    state_->pictures[md5] = std::move(jpeg);
}

}  // namespace peer

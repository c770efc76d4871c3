#include "peers/http/ChatFileService.h"

#include <map>
#include <mutex>
#include <utility>

namespace peer {

struct ChatFileService::State {
    using Files = std::map<std::pair<std::string, std::string>, std::string>;  // by did and MD5 name
    std::mutex mutex;
    Files pictures;
    Files voices;
};

ChatFileService::ChatFileService() : state_(std::make_shared<State>()) {}

void ChatFileService::install(HttpPeer& peer) {
    std::weak_ptr<State> weak = state_;
    // The file stored for the form's "did" under its "md5", from the kept files of its kind.
    auto serve = [weak](State::Files State::*files, const char* type) {
        return [weak, files, type](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            std::string did, md5;
            for (const auto& [key, value] : request.formPairs()) {
                if (key == "did") did = value;
                if (key == "md5") md5 = value;
            }
            std::lock_guard lock(state->mutex);
            auto found = ((*state).*files).find({did, md5});
            if (found == ((*state).*files).end()) return HttpReply::text("no such file", "text/plain", 404);
            return HttpReply::text(found->second, type);
        };
    };
    peer.onHandler("POST", kPicturePath, serve(&State::pictures, "image/jpeg"));
    peer.onHandler("POST", kVoicePath, serve(&State::voices, "audio/amr"));
    // The reply's body is not read beyond being JSON.
    peer.on("POST", kPictureUploadPath, HttpReply::json(R"({"respCode":0})"));
    peer.on("POST", kVoiceUploadPath, HttpReply::json(R"({"respCode":0})"));
}

void ChatFileService::addPicture(uint64_t did, const std::string& md5, std::string jpeg) {
    std::lock_guard lock(state_->mutex);
    state_->pictures[{std::to_string(did), md5}] = std::move(jpeg);
}

void ChatFileService::addVoice(uint64_t did, const std::string& md5, std::string amr) {
    std::lock_guard lock(state_->mutex);
    state_->voices[{std::to_string(did), md5}] = std::move(amr);
}

}  // namespace peer

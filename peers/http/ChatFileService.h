#pragma once

#include "peers/http/HttpPeer.h"

#include <memory>
#include <string>

namespace peer {

// The picture host's chat downloads: "/download" (POST, form "did", "dtp", "md5") answers the
// picture stored under the MD5 name, as JPEG, and "/voicedownload" (POST, form "did", "dtp",
// "vtp", "md5") the voice stored under it, as AMR; an unknown name answers 404. Thread-safe.
class ChatFileService {
public:
    static constexpr const char* kPicturePath = "/download";
    static constexpr const char* kVoicePath = "/voicedownload";

    ChatFileService();
    void install(HttpPeer& peer);
    // The JPEG bytes of a chat picture named by its MD5.
    void addPicture(const std::string& md5, std::string jpeg);
    // The AMR bytes of a voice message named by its MD5.
    void addVoice(const std::string& md5, std::string amr);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

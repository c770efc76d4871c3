#pragma once

#include "peers/http/HttpPeer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace peer {

class KeptFiles;
class PeerStore;

// The picture host's chat files. Downloads: "/download" (POST, form "did", "dtp", "md5") answers
// the picture stored under the MD5 name for the account "did" (the one it was sent to), as JPEG,
// and "/voicedownload" (POST, form "did", "dtp", "vtp", "md5") the voice stored so, as AMR; an
// unknown name, or a name asked under another "did", answers 404. Uploads: "/upload"
// (pictures) and "/voiceupload" (voices), POST with the file's bytes as the body and the query
// "sid&did&dtp[&vtp]&tm&md5&name&len", keep the bytes under "did" and "md5" and answer a JSON
// object ({"respCode":0}), which the chat's picture upload requires (any other reply fails it).
// A name already kept for that account keeps its first bytes (the name is their digest). An
// upload whose "did" is not a user id or whose "md5" is not 32 hexadecimal digits answers 400,
// one past what the files may take together 507, each with {"respCode":1}; given a store, a full
// one first lets go of the oldest files sent that no record of the store names (the files given
// with addPicture and addVoice stay). Thread-safe.
class ChatFileService {
public:
    static constexpr const char* kPicturePath = "/download";
    static constexpr const char* kVoicePath = "/voicedownload";
    static constexpr const char* kPictureUploadPath = "/upload";
    static constexpr const char* kVoiceUploadPath = "/voiceupload";
    // What the kept files may take together, as the picture store.
    static constexpr size_t kMaxBytes = size_t(256) << 20;

    explicit ChatFileService(size_t maxBytes = kMaxBytes);
    // Keeps the files in `store` from now on, their bytes there and not in memory, and serves
    // those it kept in earlier starts again.
    void keepIn(std::shared_ptr<PeerStore> store);
    void install(HttpPeer& peer);
    // The JPEG bytes of a chat picture named by its MD5, sent to the account `did`.
    void addPicture(uint64_t did, const std::string& md5, std::string jpeg);
    // The AMR bytes of a voice message named by its MD5, sent to the account `did`.
    void addVoice(uint64_t did, const std::string& md5, std::string amr);

    // What the files take together.
    size_t bytes() const;

private:
    struct Given;
    std::shared_ptr<KeptFiles> files_;
    std::shared_ptr<Given> given_;
};

}  // namespace peer

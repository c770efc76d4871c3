#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace peer {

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
// one that does not fit 507, each with {"respCode":1}.
//
// As the picture store: an upload carrying an account's ticket is that account's, kept within
// the account's own share and never let go for another's; one without a ticket goes to a pool
// shared by every program, whose oldest files give way to new ones when it is full (given a
// store), whatever a record names; the files given with addPicture and addVoice stay. So no
// account or program can fill the files for another, and no upload searches the kept records.
// Thread-safe.
class ChatFileService {
public:
    static constexpr const char* kPicturePath = "/download";
    static constexpr const char* kVoicePath = "/voicedownload";
    static constexpr const char* kPictureUploadPath = "/upload";
    static constexpr const char* kVoiceUploadPath = "/voiceupload";
    // What the files uploaded without a ticket may take together, as the picture store.
    static constexpr size_t kMaxBytes = size_t(256) << 20;
    // What the files one account uploaded may take; an upload past it is refused.
    static constexpr size_t kAccountShare = size_t(64) << 20;

    explicit ChatFileService(size_t maxBytes = kMaxBytes, size_t accountShare = kAccountShare);
    // Keeps the files in `store` from now on, their bytes there and not in memory, and serves
    // those it kept in earlier starts again.
    void keepIn(std::shared_ptr<PeerStore> store);
    void install(HttpPeer& peer);
    // The JPEG bytes of a chat picture named by its MD5, sent to the account `did`.
    void addPicture(uint64_t did, const std::string& md5, std::string jpeg);
    // The AMR bytes of a voice message named by its MD5, sent to the account `did`.
    void addVoice(uint64_t did, const std::string& md5, std::string amr);

    // What the pool's files (and the given ones) take together, and what one account's take.
    size_t bytes() const;
    size_t bytesOf(uint64_t account) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

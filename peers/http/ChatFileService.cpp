#include "peers/http/ChatFileService.h"

#include "peers/http/KeptFiles.h"
#include "peers/http/PeerStore.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace peer {

namespace {

// The store's records: the bytes by "<did>/<md5>".
constexpr const char* kChatPicturesKind = "chat picture";
constexpr const char* kVoicesKind = "chat voice";

std::string keyOf(const std::string& did, const std::string& md5) { return did + "/" + md5; }

bool isUserId(const std::string& did) {
    if (did.empty() || did.size() > 20 || did[0] == '0') return false;
    for (char c : did)
        if (c < '0' || c > '9') return false;
    return true;
}

// The MD5 name of a chat file: 32 hexadecimal digits.
bool isFileName(const std::string& md5) {
    if (md5.size() != 32) return false;
    for (char c : md5)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

HttpReply refused(const char* why, int status) {
    return HttpReply::json(std::string(R"({"respCode":1,"respMsg":")") + why + "\"}", status);
}

}  // namespace

// The files the service was given (the sample conversation's), which stay.
struct ChatFileService::Given {
    std::mutex mutex;
    std::set<std::string> keys;

    void add(const std::string& key) {
        std::lock_guard lock(mutex);
        keys.insert(key);
    }
    bool has(const std::string& key) {
        std::lock_guard lock(mutex);
        return keys.count(key) > 0;
    }
};

ChatFileService::ChatFileService(size_t maxBytes)
    : files_(std::make_shared<KeptFiles>(std::vector<std::string>{kChatPicturesKind, kVoicesKind}, maxBytes)),
      given_(std::make_shared<Given>()) {}

void ChatFileService::keepIn(std::shared_ptr<PeerStore> store) {
    files_->keepIn(std::move(store), [](const std::string& key) {
        const size_t slash = key.find('/');
        return slash != std::string::npos && isUserId(key.substr(0, slash)) && isFileName(key.substr(slash + 1));
    });
    // A full store lets go of the oldest files sent that no kept record names.
    files_->makeRoomBy([given = given_](PeerStore& kept, const std::string&, const std::string& key) {
        return !given->has(key) &&
               !kept.holdsOutside({kChatPicturesKind, kVoicesKind}, key.substr(key.find('/') + 1));
    });
}

size_t ChatFileService::bytes() const { return files_->bytes(); }

void ChatFileService::install(HttpPeer& peer) {
    std::weak_ptr<KeptFiles> weak = files_;
    // The file stored for the form's "did" under its "md5", from the kept files of its kind.
    auto serve = [weak](const char* kind, const char* type) {
        return [weak, kind, type](const HttpExchange& request) {
            auto files = weak.lock();
            if (!files) return HttpReply::json("{}", 503);
            std::string did, md5;
            for (const auto& [key, value] : request.formPairs()) {
                if (key == "did") did = value;
                if (key == "md5") md5 = value;
            }
            // A "did" with a slash would name another account's file.
            auto found = did.find('/') == std::string::npos ? files->read(kind, keyOf(did, md5)) : std::nullopt;
            if (!found) return HttpReply::text("no such file", "text/plain", 404);
            return HttpReply::text(std::move(*found), type);
        };
    };
    peer.onHandler("POST", kPicturePath, serve(kChatPicturesKind, "image/jpeg"));
    peer.onHandler("POST", kVoicePath, serve(kVoicesKind, "audio/amr"));
    // The bytes are kept for the account they were sent to, under their name.
    auto upload = [weak](const char* kind) {
        return [weak, kind](const HttpExchange& request) {
            auto files = weak.lock();
            if (!files) return HttpReply::json("{}", 503);
            const std::string did = request.queryValue("did"), md5 = request.queryValue("md5");
            if (!isUserId(did) || !isFileName(md5)) return refused("no such receiver or name", 400);
            if (request.body.empty()) return refused("no file", 400);
            if (!files->add(kind, keyOf(did, md5), request.body)) return refused("the files are full", 507);
            // The reply's body is not read beyond being JSON.
            return HttpReply::json(R"({"respCode":0})");
        };
    };
    peer.onHandler("POST", kPictureUploadPath, upload(kChatPicturesKind));
    peer.onHandler("POST", kVoiceUploadPath, upload(kVoicesKind));
    peer.takesBytes("POST", kPictureUploadPath);
    peer.takesBytes("POST", kVoiceUploadPath);
}

void ChatFileService::addPicture(uint64_t did, const std::string& md5, std::string jpeg) {
    given_->add(keyOf(std::to_string(did), md5));
    files_->add(kChatPicturesKind, keyOf(std::to_string(did), md5), std::move(jpeg));
}

void ChatFileService::addVoice(uint64_t did, const std::string& md5, std::string amr) {
    given_->add(keyOf(std::to_string(did), md5));
    files_->add(kVoicesKind, keyOf(std::to_string(did), md5), std::move(amr));
}

}  // namespace peer

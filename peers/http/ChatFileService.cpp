#include "peers/http/ChatFileService.h"

#include "peers/http/PeerStore.h"

#include <map>
#include <mutex>
#include <utility>

namespace peer {

namespace {

// The store's records: the bytes by "<did>/<md5>".
constexpr const char* kPicturesKind = "chat picture";
constexpr const char* kVoicesKind = "chat voice";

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

struct ChatFileService::State {
    // By did and MD5 name: the bytes, empty when the store keeps them.
    using Files = std::map<std::pair<std::string, std::string>, std::string>;
    std::mutex mutex;
    Files pictures;
    Files voices;
    size_t bytes = 0;
    size_t maxBytes = kMaxBytes;
    // Where the bytes are kept across starts (then not in memory), or null.
    std::shared_ptr<PeerStore> store;

    const char* kindOf(const Files& files) const { return &files == &pictures ? kPicturesKind : kVoicesKind; }

    // False when the files are full or the store refused the bytes; a name already kept stays as
    // it was.
    bool add(Files& files, const std::string& did, const std::string& md5, std::string kept) {
        std::lock_guard lock(mutex);
        if (files.count({did, md5})) return true;
        if (kept.size() > maxBytes - bytes) return false;
        bytes += kept.size();
        if (store) {
            if (!store->write(kindOf(files), did + "/" + md5, kept)) {
                bytes -= kept.size();
                return false;
            }
            kept.clear();
        }
        files[{did, md5}] = std::move(kept);
        return true;
    }

    std::optional<std::string> file(const Files& files, const std::string& did, const std::string& md5) {
        std::lock_guard lock(mutex);
        auto found = files.find({did, md5});
        if (found == files.end()) return std::nullopt;
        if (store) return store->read(kindOf(files), did + "/" + md5);
        return found->second;
    }

    // Moves what is held in memory to the store (a name it keeps already keeps its bytes there),
    // then knows every file kept in earlier starts, with their sizes, without reading them.
    void keepIn(Files& files) {
        const char* kind = kindOf(files);
        std::map<std::string, size_t> kept;
        for (const auto& [key, size] : store->sizes(kind)) kept[key] = size;
        for (auto& [name, held] : files) {
            const std::string key = name.first + "/" + name.second;
            if (kept.count(key)) {
                bytes -= held.size();
                held.clear();
            } else if (store->write(kind, key, held)) {
                kept[key] = held.size();
                bytes -= held.size();
                held.clear();
            }
        }
        for (const auto& [key, size] : kept) {
            const size_t slash = key.find('/');
            if (slash == std::string::npos) continue;
            const std::string did = key.substr(0, slash), md5 = key.substr(slash + 1);
            if (!isUserId(did) || !isFileName(md5)) continue;
            auto [at, added] = files.try_emplace({did, md5});
            if (added || at->second.empty()) bytes += size;
        }
    }
};

ChatFileService::ChatFileService(size_t maxBytes) : state_(std::make_shared<State>()) { state_->maxBytes = maxBytes; }

void ChatFileService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    state_->keepIn(state_->pictures);
    state_->keepIn(state_->voices);
}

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
            auto found = state->file((*state).*files, did, md5);
            if (!found) return HttpReply::text("no such file", "text/plain", 404);
            return HttpReply::text(std::move(*found), type);
        };
    };
    peer.onHandler("POST", kPicturePath, serve(&State::pictures, "image/jpeg"));
    peer.onHandler("POST", kVoicePath, serve(&State::voices, "audio/amr"));
    // The bytes are kept for the account they were sent to, under their name.
    auto upload = [weak](State::Files State::*files) {
        return [weak, files](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            const std::string did = request.queryValue("did"), md5 = request.queryValue("md5");
            if (!isUserId(did) || !isFileName(md5)) return refused("no such receiver or name", 400);
            if (request.body.empty()) return refused("no file", 400);
            if (!state->add((*state).*files, did, md5, request.body)) return refused("the files are full", 507);
            // The reply's body is not read beyond being JSON.
            return HttpReply::json(R"({"respCode":0})");
        };
    };
    peer.onHandler("POST", kPictureUploadPath, upload(&State::pictures));
    peer.onHandler("POST", kVoiceUploadPath, upload(&State::voices));
}

void ChatFileService::addPicture(uint64_t did, const std::string& md5, std::string jpeg) {
    state_->add(state_->pictures, std::to_string(did), md5, std::move(jpeg));
}

void ChatFileService::addVoice(uint64_t did, const std::string& md5, std::string amr) {
    state_->add(state_->voices, std::to_string(did), md5, std::move(amr));
}

}  // namespace peer

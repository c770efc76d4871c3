#include "peers/http/messages/ChatFileService.h"

#include "peers/http/store/KeptFiles.h"
#include "peers/http/store/PeerStore.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace peer {

namespace {

// The store's records: the pool's bytes by "<did>/<md5>", an account's by
// "<account>:<did>/<md5>".
constexpr const char* kChatPicturesKind = "chat picture";
constexpr const char* kVoicesKind = "chat voice";
constexpr const char* kAccountChatPicturesKind = "account chat picture";
constexpr const char* kAccountVoicesKind = "account chat voice";

const char* accountKindOf(const std::string& kind) {
    return kind == kChatPicturesKind ? kAccountChatPicturesKind : kAccountVoicesKind;
}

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

// A pool file's key: "<did>/<md5>".
bool isFileKey(const std::string& key) {
    const size_t slash = key.find('/');
    return slash != std::string::npos && isUserId(key.substr(0, slash)) && isFileName(key.substr(slash + 1));
}

// The account of an account file's key "<account>:<did>/<md5>"; 0 when it is not one.
uint64_t accountOfFileKey(const std::string& key) {
    const size_t colon = key.find(':');
    if (colon == std::string::npos || !isUserId(key.substr(0, colon)) || !isFileKey(key.substr(colon + 1))) return 0;
    return std::strtoull(key.c_str(), nullptr, 10);
}

HttpReply refused(const char* why, int status) {
    return HttpReply::json(std::string(R"({"respCode":1,"respMsg":")") + why + "\"}", status);
}

}  // namespace

struct ChatFileService::State {
    State(size_t maxBytes, size_t accountShare)
        : share(accountShare), pool({kChatPicturesKind, kVoicesKind}, maxBytes),
          owned({kAccountChatPicturesKind, kAccountVoicesKind}, SIZE_MAX) {}

    const size_t share;
    // The bytes: the pool's (and the given files') by "<did>/<md5>", an account's by
    // "<account>:<did>/<md5>".
    KeptFiles pool, owned;
    mutable std::mutex mutex;
    // By kind and "<did>/<md5>": whose the file is (0: the pool's).
    std::map<std::pair<std::string, std::string>, uint64_t> kept;
    // What each account's files take.
    std::map<uint64_t, size_t> accountBytes;
    // The files the service was given (the sample conversation's), which stay.
    std::set<std::string> given;

    static std::string ownedKey(uint64_t account, const std::string& key) { return std::to_string(account) + ":" + key; }

    // Keeps the bytes as the account's (0: the pool's); false when they do not fit. A name kept
    // already keeps its first bytes.
    bool add(const std::string& kind, const std::string& key, std::string bytes, uint64_t account) {
        std::lock_guard lock(mutex);
        if (kept.count({kind, key})) return true;
        const size_t size = bytes.size();
        if (account != 0) {
            size_t& taken = accountBytes[account];
            if (size > share || taken > share - size) return false;
            if (!owned.add(accountKindOf(kind), ownedKey(account, key), std::move(bytes))) return false;
            taken += size;
        } else {
            std::vector<std::pair<std::string, std::string>> freed;
            const bool added = pool.add(kind, key, std::move(bytes), &freed);
            for (const auto& file : freed) kept.erase(file);
            if (!added) return false;
        }
        kept[{kind, key}] = account;
        return true;
    }

    std::optional<std::string> read(const std::string& kind, const std::string& key) const {
        uint64_t account = 0;
        {
            std::lock_guard lock(mutex);
            auto found = kept.find({kind, key});
            if (found == kept.end()) return std::nullopt;
            account = found->second;
        }
        if (account == 0) return pool.read(kind, key);
        return owned.read(accountKindOf(kind), ownedKey(account, key));
    }
};

ChatFileService::ChatFileService(size_t maxBytes, size_t accountShare)
    : state_(std::make_shared<State>(maxBytes, accountShare)) {}

void ChatFileService::keepIn(std::shared_ptr<PeerStore> store) {
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    // The files kept before are served again; their bytes stay in the file.
    state.pool.keepIn(store, isFileKey);
    state.owned.keepIn(std::move(store), [](const std::string& key) { return accountOfFileKey(key) != 0; });
    for (const char* kind : {kChatPicturesKind, kVoicesKind}) {
        for (const std::string& key : state.pool.keys(kind)) state.kept[{kind, key}] = 0;
        // Counted anew: the uploads taken before the store was given are among these.
        for (const auto& [key, size] : state.owned.sizes(accountKindOf(kind))) {
            const uint64_t account = accountOfFileKey(key);
            state.kept[{kind, key.substr(key.find(':') + 1)}] = account;
        }
    }
    state.accountBytes.clear();
    for (const char* kind : {kAccountChatPicturesKind, kAccountVoicesKind})
        for (const auto& [key, size] : state.owned.sizes(kind)) state.accountBytes[accountOfFileKey(key)] += size;
    // A full pool lets go of its oldest files but the given ones, whatever names them: only an
    // account's own uploads are kept for its conversations.
    std::weak_ptr<State> weak = state_;
    // Called within add(), which holds the state's lock.
    state.pool.makeRoomBy([weak](PeerStore&, const std::string&, const std::string& key) {
        auto held = weak.lock();
        return held && !held->given.count(key);
    });
}

size_t ChatFileService::bytes() const { return state_->pool.bytes(); }

size_t ChatFileService::bytesOf(uint64_t account) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->accountBytes.find(account);
    return found == state_->accountBytes.end() ? 0 : found->second;
}

void ChatFileService::install(HttpPeer& peer) {
    std::weak_ptr<State> weak = state_;
    // The file stored for the form's "did" under its "md5", from the kept files of its kind.
    auto serve = [weak](const char* kind, const char* type) {
        return [weak, kind, type](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            std::string did, md5;
            for (const auto& [key, value] : request.formPairs()) {
                if (key == "did") did = value;
                if (key == "md5") md5 = value;
            }
            // A "did" with a slash would name another account's file.
            auto found = did.find('/') == std::string::npos ? state->read(kind, keyOf(did, md5)) : std::nullopt;
            if (!found) return HttpReply::text("no such file", "text/plain", 404);
            return HttpReply::text(std::move(*found), type);
        };
    };
    peer.onHandler("POST", kPicturePath, serve(kChatPicturesKind, "image/jpeg"));
    peer.onHandler("POST", kVoicePath, serve(kVoicesKind, "audio/amr"));
    // The bytes are kept for the account they were sent to, under their name, in the share of
    // the account whose ticket they carry (the pool without one).
    auto upload = [weak](const char* kind) {
        return [weak, kind](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            const std::string did = request.queryValue("did"), md5 = request.queryValue("md5");
            if (!isUserId(did) || !isFileName(md5)) return refused("no such receiver or name", 400);
            if (request.body.empty()) return refused("no file", 400);
            if (!state->add(kind, keyOf(did, md5), request.body, request.ticketUser().value_or(0)))
                return refused("the files are full", 507);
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
    const std::string key = keyOf(std::to_string(did), md5);
    {
        std::lock_guard lock(state_->mutex);
        state_->given.insert(key);
    }
    state_->add(kChatPicturesKind, key, std::move(jpeg), 0);
}

void ChatFileService::addVoice(uint64_t did, const std::string& md5, std::string amr) {
    const std::string key = keyOf(std::to_string(did), md5);
    {
        std::lock_guard lock(state_->mutex);
        state_->given.insert(key);
    }
    state_->add(kVoicesKind, key, std::move(amr), 0);
}

}  // namespace peer

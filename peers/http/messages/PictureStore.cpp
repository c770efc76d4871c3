#include "peers/http/messages/PictureStore.h"

#include "peers/http/store/KeptFiles.h"
#include "peers/http/store/PeerStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

namespace peer {

namespace {

constexpr const char* kBusinessUploadPath = "/tools/uploadpic/tessel";
// The store's records: the pool's bytes by folder and name ("/userauth/pp/<name>.jpg"), and an
// account's by "<account>:<folder><name>".
constexpr const char* kPicturesKind = "picture";
constexpr const char* kAccountPicturesKind = "account picture";

// A folder of letters, digits and "_" between slashes: "/userauth/pp/", "/bidding/big/".
bool isFolder(const std::string& folder) {
    if (folder.size() < 2 || folder.front() != '/' || folder.back() != '/' || folder.size() > 200) return false;
    char previous = 0;
    for (char c : folder) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && c != '/') return false;
        if (c == '/' && previous == '/') return false;
        previous = c;
    }
    return true;
}

// The shape of the names the store gives: hex letters and digits, then ".jpg".
bool isStoreName(const std::string& name) {
    if (name.size() <= 4 || name.size() > 64 || name.compare(name.size() - 4, 4, ".jpg") != 0) return false;
    for (size_t i = 0; i + 4 < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The small size of a folder: its "/big/" or "/small/" read as "/tiny/".
std::string tinyOf(std::string folder) {
    for (const std::string from : {"/big/", "/small/"})
        if (auto at = folder.find(from); at != std::string::npos) folder.replace(at, from.size(), "/tiny/");
    return folder;
}

std::string jsonEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

struct PictureStore::State {
    State(size_t maxBytes, size_t accountShare)
        : share(accountShare), pool({kPicturesKind}, maxBytes), owned({kAccountPicturesKind}, SIZE_MAX) {}

    struct Kept {
        std::string folder;
        uint64_t account = 0;  // 0: the pool's
    };

    mutable std::mutex mutex;
    std::string token;
    int next = 1;
    const size_t share;
    // By name: the folder it was uploaded to and whose it is.
    std::map<std::string, Kept> kept;
    // What each account's pictures take.
    std::map<uint64_t, size_t> accountBytes;
    // The bytes: the pool's by folder and name, an account's by "<account>:<folder><name>".
    KeptFiles pool, owned;

    static std::string ownedKey(uint64_t account, const std::string& path) { return std::to_string(account) + ":" + path; }

    std::optional<std::string> keep(const std::string& folder, std::string bytes, uint64_t account) {
        if (!isFolder(folder) || bytes.empty()) return std::nullopt;
        std::lock_guard lock(mutex);
        int number = next;
        std::string name = token + std::to_string(number++) + ".jpg";
        while (kept.count(name)) name = token + std::to_string(number++) + ".jpg";
        const size_t size = bytes.size();
        if (account != 0) {
            size_t& taken = accountBytes[account];
            if (size > share || taken > share - size) return std::nullopt;
            if (!owned.add(kAccountPicturesKind, ownedKey(account, folder + name), std::move(bytes))) return std::nullopt;
            taken += size;
        } else {
            std::vector<std::pair<std::string, std::string>> freed;
            const bool added = pool.add(kPicturesKind, folder + name, std::move(bytes), &freed);
            for (const auto& [kind, key] : freed) kept.erase(key.substr(key.rfind('/') + 1));
            if (!added) return std::nullopt;
        }
        next = number;
        kept[name] = {folder, account};
        return name;
    }

    std::optional<std::string> picture(const std::string& path) const {
        const std::string plain = path.rfind("//", 0) == 0 ? path.substr(1) : path;
        const size_t slash = plain.rfind('/');
        if (slash == std::string::npos) return std::nullopt;
        const std::string folder = plain.substr(0, slash + 1), name = plain.substr(slash + 1);
        if (!isStoreName(name)) return std::nullopt;
        Kept into;
        {
            std::lock_guard lock(mutex);
            auto found = kept.find(name);
            if (found == kept.end()) return std::nullopt;
            into = found->second;
        }
        if (folder != into.folder && folder != tinyOf(into.folder)) return std::nullopt;
        if (into.account == 0) return pool.read(kPicturesKind, into.folder + name);
        return owned.read(kAccountPicturesKind, ownedKey(into.account, into.folder + name));
    }
};

namespace {

// A kept path "<folder><name>" of the store's shape.
bool isKeptPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash != std::string::npos && isFolder(path.substr(0, slash + 1)) && isStoreName(path.substr(slash + 1));
}

// The account of an account picture's key "<account>:<folder><name>"; 0 when it is not one.
uint64_t accountOfKey(const std::string& key) {
    const size_t colon = key.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 19 || !isKeptPath(key.substr(colon + 1))) return 0;
    uint64_t account = 0;
    for (size_t i = 0; i < colon; ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        account = account * 10 + uint64_t(key[i] - '0');
    }
    return account;
}

}  // namespace

PictureStore::PictureStore(size_t maxBytes, size_t accountShare)
    : state_(std::make_shared<State>(maxBytes, accountShare)) {
    std::random_device random;
    char token[9];
    std::snprintf(token, sizeof token, "%08x", static_cast<unsigned>(random()));
    state_->token = token;
}

void PictureStore::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    // The pictures kept before are served again; their bytes stay in the file.
    state_->pool.keepIn(store, isKeptPath);
    state_->owned.keepIn(std::move(store), [](const std::string& key) { return accountOfKey(key) != 0; });
    for (const std::string& path : state_->pool.keys(kPicturesKind)) {
        const size_t slash = path.rfind('/');
        state_->kept[path.substr(slash + 1)] = {path.substr(0, slash + 1), 0};
    }
    // Counted anew: the uploads taken before the store was given are among these.
    state_->accountBytes.clear();
    for (const auto& [key, size] : state_->owned.sizes(kAccountPicturesKind)) {
        const uint64_t account = accountOfKey(key);
        const std::string path = key.substr(key.find(':') + 1);
        const size_t slash = path.rfind('/');
        state_->kept[path.substr(slash + 1)] = {path.substr(0, slash + 1), account};
        state_->accountBytes[account] += size;
    }
    // A full pool lets go of its oldest pictures, whatever names them: only an account's own
    // uploads are kept for its records.
    state_->pool.makeRoomBy([](PeerStore&, const std::string&, const std::string&) { return true; });
}

size_t PictureStore::bytes() const { return state_->pool.bytes(); }

size_t PictureStore::bytesOf(uint64_t account) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->accountBytes.find(account);
    return found == state_->accountBytes.end() ? 0 : found->second;
}

std::optional<std::string> PictureStore::keep(const std::string& folder, std::string bytes, uint64_t account) {
    return state_->keep(folder, std::move(bytes), account);
}

std::optional<std::string> PictureStore::picture(const std::string& path) const { return state_->picture(path); }

size_t PictureStore::count() const {
    std::lock_guard lock(state_->mutex);
    return state_->kept.size();
}

void PictureStore::install(const HostPeers& hosts) {
    // The peers' handlers share the store: it lasts as long as a peer serves it.
    std::shared_ptr<State> state = state_;
    auto upload = [state](const std::string& folder) {
        return [state, folder](const HttpExchange& request) {
            std::string into = folder.empty() ? request.header("Pic-Path") : folder;
            if (into.empty()) into = kFolder;
            if (!isFolder(into)) return HttpReply::text("Pic-Path is not a folder", "text/plain", 400);
            if (request.body.empty()) return HttpReply::text("no picture", "text/plain", 400);
            auto name = state->keep(into, request.body, request.ticketUser().value_or(0));
            if (!name) return HttpReply::text("the picture store is full", "text/plain", 507);
            return HttpReply::text(*name);
        };
    };
    // The storage path rides in "Pic-Path"; the app posts to the upload service's root.
    hosts.onHandler("picture_upload", "POST", "/", upload(""));
    hosts.onHandler("picture_upload", "POST", kFolder, upload(kFolder));
    hosts.takesBytes("picture_upload", "POST", "/");
    hosts.takesBytes("picture_upload", "POST", kFolder);
    hosts.onHandler("picture_upload", "POST", kBusinessUploadPath, [state](const HttpExchange& request) {
        std::string bytes;
        for (const auto& part : request.parts)
            if (part.name == "fileImage") bytes = part.content;
        if (bytes.empty()) return HttpReply::json(R"({"code":1,"msg":"没有图片"})");
        auto name = state->keep(kFolder, std::move(bytes), request.ticketUser().value_or(0));
        if (!name) return HttpReply::json(R"({"code":1,"msg":"图片存储已满"})");
        const std::string id = name->substr(state->token.size(), name->size() - state->token.size() - 4);
        return HttpReply::json(R"({"code":0,"msg":"上传成功","data":{"id":)" + id + R"(,"url":")" +
                               jsonEscaped(kFolder + *name) + R"("}})");
    });
    // The kept pictures, in their folders, on each host whose addresses the app builds picture
    // addresses on (the upload host, behind the picture hosts, the web API and the circle's
    // picture servers): only names of the store's shape are looked up; any other path goes on as
    // before. Once per peer, however many of these keys point at it.
    std::vector<HttpPeer*> done;
    for (const char* key : {"picture_upload", "web_api", "circle_thumb", "circle_full", "circle_picture"}) {
        HttpPeer* peer = hosts.peerOf(key);
        if (!peer || std::find(done.begin(), done.end(), peer) != done.end()) continue;
        done.push_back(peer);
        hosts.onShape(key, [state](const HttpExchange& request) -> std::optional<HttpReply> {
            if (request.method != "GET") return std::nullopt;
            auto bytes = state->picture(request.path);
            if (!bytes) return std::nullopt;
            const bool png = bytes->rfind("\x89PNG", 0) == 0;
            return HttpReply::text(std::move(*bytes), png ? "image/png" : "image/jpeg");
        });
    }
}

}  // namespace peer

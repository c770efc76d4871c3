#pragma once

#include "peers/http/server/HostPeers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace peer {

class PeerStore;

// The pictures uploaded to the local peers, one store for all of them: each upload is kept and
// named "<store token><number>.jpg" (lower-case hex letters and digits only, so never "-", "|"
// or ",", the separators of the company photo list and of a circle post's pictures, nor the
// "big" and "tiny" a circle address swaps). The token is drawn once per store, so a picture
// cached by address in an earlier run is never taken for a new one. A kept picture is served in
// the folder its upload named ("Pic-Path", "/userauth/pp/" when none), also under a doubled first
// slash (a base ending in "/" before the path) and with the folder's "/big/" or "/small/" read as
// "/tiny/" (the small size, here the same bytes), with or without a query. Copies share one
// store, and so do the peers it is installed on. Thread-safe.
//
// An upload carrying an account's ticket is that account's, kept within the account's own share
// and never let go for another's; an upload without one goes to a pool shared by every program,
// whose oldest pictures give way to new ones when it is full, whatever a record names: a record
// keeps only the pictures its own account uploaded. So no account, and no program, can fill the
// store for another, and no upload searches the kept records.
class PictureStore {
public:
    // The folder of an upload that names none.
    static constexpr const char* kFolder = "/userauth/pp/";
    // What the pictures uploaded without a ticket may take together.
    static constexpr size_t kMaxBytes = size_t(256) << 20;
    // What the pictures of one account may take; an upload past it is refused.
    static constexpr size_t kAccountShare = size_t(64) << 20;

    explicit PictureStore(size_t maxBytes = kMaxBytes, size_t accountShare = kAccountShare);

    // Keeps the pictures in `store` from now on, their bytes there and not in memory, and serves
    // those it kept in earlier starts again. From then on an upload without a ticket past
    // kMaxBytes first lets go of the pool's oldest pictures (those of earlier starts first).
    void keepIn(std::shared_ptr<PeerStore> store);
    // What the pool's pictures take together, and what one account's take.
    size_t bytes() const;
    size_t bytesOf(uint64_t account) const;

    // Keeps the bytes in a folder ("/a/b/": a slash first and last, letters, digits, "_" and
    // "/" between), as the account's (0: the pool's); their new name, or nothing when the folder
    // is not one, the bytes are empty or they do not fit the account's share (the pool's limit).
    std::optional<std::string> keep(const std::string& folder, std::string bytes, uint64_t account = 0);
    // The bytes a request path names (as served), or nothing.
    std::optional<std::string> picture(const std::string& path) const;
    size_t count() const;

    // On the hosts' peers, which share the store from then on: on the picture upload's peer its
    // uploads (POST "/" with the folder in "Pic-Path", and POST "/userauth/pp/"; the account of
    // the ticket they carry, if any, keeps them), which answer
    // the name as plain text (an upload refused answers 400 or 507), and the in-app pages'
    // business upload (POST "/tools/uploadpic/tessel", the picture in the form's "fileImage"),
    // which answers {"code":0,"data":{"id","url"}}; GET of the kept pictures on the peers of the
    // picture upload, the web API and the circle's three picture servers. Any other GET goes on
    // to what the peer did before.
    void install(const HostPeers& hosts);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

/*
 * Lists, finds, stores and copies pictures in the library's folders. The file work runs on the
 * caller's thread before the call returns; just the answers and the change notification are
 * dispatched to the main queue. Calls that take callbacks check the authorization first, while
 * assetForURL() does not. The URL answered by a write can be passed to addAssetURLToAlbum(), which
 * finds the file again by its id. The mutex guards the authorization and the write-failure flag,
 * not the folders.
 */
#include "photos/PhotoLibrary.h"

#include "foundation/AppFolders.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Uuid.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace photos {

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

std::string PhotoLibrary::root() const { return (fs::path(fd::AppFolders::shared().home()) / "Photos").string(); }

void PhotoLibrary::setAuthorization(Authorization a) {
    std::lock_guard lock(mutex_);
    authorization_ = a;
}

Authorization PhotoLibrary::authorization() const {
    std::lock_guard lock(mutex_);
    return authorization_;
}

void PhotoLibrary::setFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

void PhotoLibrary::resetForTesting() {
    std::lock_guard lock(mutex_);
    authorization_ = Authorization::Authorized;
    failWrites_ = false;
}

// Goes through authorization(), which takes the mutex, so it must not be called with mutex_ held:
// std::mutex can't be locked twice by one thread.
std::optional<LibraryError> PhotoLibrary::accessError() const {
    switch (authorization()) {
    case Authorization::Denied: return LibraryError{kDeniedByUser, "User denied access"};
    case Authorization::Restricted: return LibraryError{kRestricted, "Global denied access"};
    default: return std::nullopt;
    }
}

void PhotoLibrary::enumerateGroupsWithTypes(int type, GroupCallback each, FailureCallback failure) {
    if (auto err = accessError()) {
        // The error is copied into the task, because `err` is gone by the time the task runs.
        fd::dispatchMain([failure, e = *err] { if (failure) failure(e); });
        return;
    }
    std::vector<std::shared_ptr<AssetsGroup>> groups;
    fs::path base = root();
    // A folder that does not exist leaves its group out without reporting a failure.
    auto add = [&](const std::string& name, GroupType t, const fs::path& folder) {
        std::error_code ec;
        if (fs::is_directory(folder, ec)) groups.push_back(std::make_shared<AssetsGroup>(name, t, folder.string()));
    };
    // `type` is a set of bits: 18 (16 + 2) asks for Saved Photos and the named albums. Groups come
    // in the order of these tests, whatever the mask.
    if (type & GroupSavedPhotos) add(kSavedPhotosTitle, GroupSavedPhotos, base / kSavedPhotosName);
    if (type & GroupPhotoStream) add(kPhotoStreamTitle, GroupPhotoStream, base / kPhotoStreamName);
    if (type & GroupAlbum) {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(base / "Albums", ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec)) names.push_back(it->path().filename().string());
        // Directory order is unspecified; this sort compares bytes, so "Zoo" comes before "apple".
        std::sort(names.begin(), names.end());
        for (auto& n : names) add(n, GroupAlbum, base / "Albums" / n);
    }
    // One task delivers the whole list, so the closing nullptr follows the last group directly and
    // comes even when no group was found.
    fd::dispatchMain([groups, each] {
        if (!each) return;
        for (auto& g : groups) each(g);
        each(nullptr);
    });
}

// Walks the pairs from one "&" to the next. For "?id=A1&ext=JPG" the first pair ends at offset 5
// and sets the id to "A1"; the second has another key and ends the loop. Values are taken as they
// stand, without percent-decoding.
std::string assetIdFromURL(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return "";
    std::string id;
    std::string rest = url.substr(q + 1);
    size_t start = 0;
    // `<=` admits the empty pair after a trailing "&"; substr() at exactly size() is valid and
    // gives "".
    while (start <= rest.size()) {
        size_t amp = rest.find('&', start);
        std::string pair = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        auto eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == "id") id = pair.substr(eq + 1);
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return id;
}

// Scans folder by folder and returns the first match. A copy in an album can share its original's
// id, so Saved Photos and Photo Stream are searched before the albums. The groups made here serve
// just for listing and keep the default filter, so videos are found too.
std::shared_ptr<Asset> PhotoLibrary::assetForURL(const std::string& url) const {
    std::string id = assetIdFromURL(url);
    if (id.empty()) return nullptr;
    std::vector<fs::path> folders{fs::path(root()) / kSavedPhotosName, fs::path(root()) / kPhotoStreamName};
    std::error_code ec;
    // A plain file lying in "Albums" does no harm here: listing it as a folder fails and yields no
    // assets.
    for (fs::directory_iterator it(fs::path(root()) / "Albums", ec), end; !ec && it != end; it.increment(ec))
        folders.push_back(it->path());
    for (auto& f : folders)
        for (auto& a : AssetsGroup("", GroupAlbum, f.string()).assets())
            if (a->assetId() == id) return a;
    return nullptr;
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image, WriteCallback done) {
    // Each outcome leaves through this helper, so even a refusal found at once reaches the caller
    // as a dispatched task.
    auto finish = [done](std::optional<std::string> url, std::optional<LibraryError> err) {
        fd::dispatchMain([done, url, err] { if (done) done(url, err); });
    };
    if (auto err = accessError()) return finish(std::nullopt, err);
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0) return finish(std::nullopt, std::nullopt);
    bool fail;
    {
        // The flag is copied under the lock so that encoding and writing the file don't hold it.
        std::lock_guard lock(mutex_);
        fail = failWrites_;
    }
    fs::path folder = fs::path(root()) / kSavedPhotosName;
    std::error_code ec;
    // The error code isn't looked at here: without the folder the stream below fails to open, and
    // `written` stays false.
    fs::create_directories(folder, ec);
    std::string id = fd::Uuid::random().string();
    // The id becomes the file's stem, which is where a later scan takes the asset's id from if
    // isSafeAssetName() accepts it.
    fs::path file = folder / (id + ".png");
    auto png = image->pngData();
    bool written = false;
    if (!fail && !png.empty()) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        written = static_cast<bool>(out);
    }
    if (!written) {
        // Takes away a partly written file, which later scans would otherwise list as a picture.
        // Removing a file that was never created is not an error.
        fs::remove(file, ec);
        return finish(std::nullopt, LibraryError{-1, "The picture could not be stored"});
    }
    Asset asset(id, AssetType::Photo, file.string());
    // Queued before the caller's answer, and just after a successful write.
    fd::dispatchMain([] { fd::NotificationCenter::defaultCenter().post(kChangedNotification); });
    finish(asset.assetURL(), std::nullopt);
}

void PhotoLibrary::addAssetURLToAlbum(const std::string& assetURL, const std::string& albumName,
                                      std::function<void(std::optional<LibraryError>)> done) {
    auto finish = [done](std::optional<LibraryError> err) {
        fd::dispatchMain([done, err] { if (done) done(err); });
    };
    if (auto err = accessError()) return finish(err);
    // The name becomes a single path component, so separators, "." and ".." are refused: they
    // would put the copy outside its own folder under "Albums". The explicit length 3 keeps the
    // NUL in the set, where a plain C string would end before it.
    bool plainName = !albumName.empty() && albumName != "." && albumName != ".." &&
                     albumName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    auto asset = assetForURL(assetURL);
    bool fail;
    {
        std::lock_guard lock(mutex_);
        fail = failWrites_;
    }
    // A bad name, an unknown asset and a forced failure give the same error, before any folder is
    // created.
    if (!plainName || !asset || fail) return finish(LibraryError{-1, "The picture could not be added to the album"});
    fs::path album = fs::path(root()) / "Albums" / albumName;
    std::error_code ec;
    fs::create_directories(album, ec);
    // Keeping the file name keeps an id taken from the stem. Adding the same Saved Photos picture
    // twice overwrites the first copy, so the album holds it once.
    fs::path target = album / fs::path(asset->path()).filename();
    fs::copy_file(asset->path(), target, fs::copy_options::overwrite_existing, ec);
    if (ec) return finish(LibraryError{-1, "The picture could not be added to the album"});
    fd::dispatchMain([] { fd::NotificationCenter::defaultCenter().post(kChangedNotification); });
    finish(std::nullopt);
}

}  // namespace photos

#pragma once

#include "photos/PhotoAsset.h"
#include "ui/Image.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace photos {

// What the user allowed.
enum class Authorization { Authorized, Denied, Restricted };

struct LibraryError {
    int code = 0;  // -3311 denied by the user, -3312 restricted for all apps, -1 a write failed
    std::string message;
};

// The phone's photo library, kept in folders under the home: "Photos/Saved Photos",
// "Photos/Photo Stream" and "Photos/Albums/<name>", each holding picture files (PNG, JPEG) and
// videos (MOV, MP4). Answers arrive on the main run loop, never inside the call.
class PhotoLibrary {
public:
    static constexpr int kDeniedByUser = -3311;
    static constexpr int kRestricted = -3312;
    static constexpr const char* kChangedNotification = "ALAssetsLibraryChangedNotification";
    // The folders of the phone's own two albums, and the names it shows for them in its language
    // (the app's): named albums show their folder's name.
    static constexpr const char* kSavedPhotosName = "Saved Photos";
    static constexpr const char* kPhotoStreamName = "Photo Stream";
    static constexpr const char* kSavedPhotosTitle = "相机胶卷";
    static constexpr const char* kPhotoStreamTitle = "我的照片流";

    static PhotoLibrary& shared();

    // The library's root, under the home's Documents sibling "Photos".
    std::string root() const;
    void setAuthorization(Authorization a);
    Authorization authorization() const;

    using GroupCallback = std::function<void(std::shared_ptr<AssetsGroup>)>;  // nullptr ends
    using FailureCallback = std::function<void(const LibraryError&)>;
    // Delivers each group of `type` that exists (named albums in name order), then nullptr;
    // or one failure when access is refused.
    void enumerateGroupsWithTypes(int type, GroupCallback each, FailureCallback failure);
    // Finds an asset by its URL ("...?id=<id>&ext=...") in any group; nullptr when gone.
    std::shared_ptr<Asset> assetForURL(const std::string& url) const;

    using WriteCallback = std::function<void(std::optional<std::string> assetURL, std::optional<LibraryError>)>;
    // Writes the picture (PNG) into Saved Photos under a new id. A picture without pixels is
    // accepted and stored nowhere (the answer then has no URL and no error).
    void writeImageToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image, WriteCallback done);
    // Adds a stored asset to the named album, creating the album when it is missing.
    // The album name must be a plain folder name.
    void addAssetURLToAlbum(const std::string& assetURL, const std::string& albumName,
                            std::function<void(std::optional<LibraryError>)> done);

    // Makes a write fail (tests).
    void setFailWrites(bool fail);
    void resetForTesting();

private:
    std::optional<LibraryError> accessError() const;
    mutable std::mutex mutex_;
    Authorization authorization_ = Authorization::Authorized;
    bool failWrites_ = false;
};

// The id in an asset URL: the value of "id" among the "&"-separated pairs after the first "?"
// (a later pair with the same key wins); empty when there is none.
std::string assetIdFromURL(const std::string& url);

}  // namespace photos

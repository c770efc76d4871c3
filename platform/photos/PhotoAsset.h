#pragma once

#include "ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace photos {

enum class AssetType { Photo, Video };

// Group types as the photo library numbers them.
enum GroupType : int { GroupAlbum = 2, GroupSavedPhotos = 16, GroupPhotoStream = 32 };

// Which assets a group shows and counts.
enum class AssetsFilter { All, Photos, Videos };

// One picture or video of the library: a file in one of the library's folders. The id is the
// file's stem when it is a safe name, otherwise a digest of its path, so it stays the same
// from run to run.
class Asset {
public:
    Asset(std::string id, AssetType type, std::string path);

    const std::string& assetId() const { return id_; }
    AssetType type() const { return type_; }
    const std::string& path() const { return path_; }
    // "assets-library://asset/asset.JPG?id=<id>&ext=JPG", the form callers split for the id.
    std::string assetURL() const;
    // The URL dictionary: one entry per representation (one here).
    std::vector<std::string> urls() const { return {assetURL()}; }

    // Square thumbnail (75 points at scale 2), cut from the middle; a grey square for a video
    // or an unreadable file.
    std::shared_ptr<ui::Image> thumbnail() const;
    // The whole picture, at most 2 x the screen's pixel size on its longer side; nullptr for a
    // video or an unreadable file.
    std::shared_ptr<ui::Image> fullScreenImage() const;
    std::shared_ptr<ui::Image> fullResolutionImage() const;

    bool operator==(const Asset& other) const { return id_ == other.id_ && path_ == other.path_; }

private:
    std::string id_;
    AssetType type_;
    std::string path_;
    mutable std::shared_ptr<ui::Image> thumbnail_;
};

// One album: a folder of the library.
class AssetsGroup {
public:
    AssetsGroup(std::string name, GroupType type, std::string folder);

    const std::string& name() const { return name_; }
    GroupType type() const { return type_; }
    const std::string& folder() const { return folder_; }

    void setAssetsFilter(AssetsFilter f) { filter_ = f; }
    AssetsFilter assetsFilter() const { return filter_; }
    // The assets under the filter, oldest first (by file time, then name).
    std::vector<std::shared_ptr<Asset>> assets() const;
    size_t numberOfAssets() const { return assets().size(); }
    // The newest asset's thumbnail; nullptr for an empty group.
    std::shared_ptr<ui::Image> posterImage() const;

private:
    std::string name_;
    GroupType type_;
    std::string folder_;
    AssetsFilter filter_ = AssetsFilter::All;
};

// Picture and video file kinds the library reads.
bool isPictureFile(const std::string& path);
bool isVideoFile(const std::string& path);
// A file name the library may use as it is: letters, digits, "-" and "_", 1 to 64 long.
bool isSafeAssetName(const std::string& name);

}  // namespace photos

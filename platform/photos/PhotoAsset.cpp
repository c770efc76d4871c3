/*
 * Turns one folder's files into photo and video assets and makes pictures from them in three
 * sizes. A group reads its folder afresh on each assets() call, and its count and poster go
 * through that same scan. An asset holds its id, kind and path and reads the pixels when a picture
 * is asked for. Just the thumbnail is kept, in that Asset object, so assets from a new scan start
 * without one.
 */
#include "photos/PhotoAsset.h"

#include "photos/ImageProcessing.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace photos {

namespace {

// The dot stays in the result: "IMG_1.JPG" gives ".jpg", and a name without an extension gives "".
// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

bool isPictureFile(const std::string& path) {
    auto ext = lowerExtension(path);
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

bool isVideoFile(const std::string& path) {
    auto ext = lowerExtension(path);
    return ext == ".mov" || ext == ".mp4" || ext == ".m4v";
}

// An accepted name holds no "?", "&" or "=", so it can stand in an asset URL and be split out
// again by assetIdFromURL().
bool isSafeAssetName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

Asset::Asset(std::string id, AssetType type, std::string path)
    : id_(std::move(id)), type_(type), path_(std::move(path)) {}

std::string Asset::assetURL() const {
    // A label for the kind, not the file's real extension: an .mp4 gives MOV and a .jpeg gives
    // JPG.
    std::string ext = type_ == AssetType::Video ? "MOV" : (lowerExtension(path_) == ".png" ? "PNG" : "JPG");
    return "assets-library://asset/asset." + ext + "?id=" + id_ + "&ext=" + ext;
}

std::shared_ptr<ui::Image> Asset::fullResolutionImage() const {
    if (type_ != AssetType::Photo) return nullptr;
    return ui::Image::fromFile(path_);
}

std::shared_ptr<ui::Image> Asset::fullScreenImage() const {
    auto image = fullResolutionImage();
    if (!image) return nullptr;
    auto screen = ui::Screen::main().size();
    // Points times scale gives pixels. On a 320 x 568 screen at scale 2 the limit is 1136, so a
    // 3264 x 2448 picture shrinks by 1136 / 3264 to about 1136 x 852.
    double limit = std::max(screen.width, screen.height) * ui::Screen::main().scale();
    double longer = std::max(image->pixelWidth(), image->pixelHeight());
    if (longer <= limit) return image;
    return ImageProcessing::resize(*image, limit / longer);
}

std::shared_ptr<ui::Image> Asset::thumbnail() const {
    if (thumbnail_) return thumbnail_;
    auto image = fullResolutionImage();
    // 150 pixels at scale 2 match the 75-point grey square. The grey square is kept as well, while
    // a null from squareThumbnail() is not, so the next call tries again.
    thumbnail_ = image ? ImageProcessing::squareThumbnail(*image, 150, 2)
                       : ui::Image::filled({75, 75}, 2, ui::Color::gray());
    return thumbnail_;
}

AssetsGroup::AssetsGroup(std::string name, GroupType type, std::string folder)
    : name_(std::move(name)), type_(type), folder_(std::move(folder)) {}

std::vector<std::shared_ptr<Asset>> AssetsGroup::assets() const {
    struct Entry {
        fs::file_time_type time;
        std::string name;
        std::shared_ptr<Asset> asset;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    // A folder that is missing or can't be read gives an empty list, as the error code ends the
    // loop instead of throwing.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string path = it->path().string();
        bool picture = isPictureFile(path), video = isVideoFile(path);
        if (!picture && !video) continue;
        if (filter_ == AssetsFilter::Photos && !picture) continue;
        if (filter_ == AssetsFilter::Videos && !video) continue;
        std::string stem = it->path().stem().string();
        // The digest covers the whole path, so files called "my photo.png" in two folders get
        // different ids, while "IMG_1.png" has the id "IMG_1" in both.
        std::string id = isSafeAssetName(stem) ? stem : ImageProcessing::digestName(path);
        entries.push_back({it->last_write_time(ec), it->path().filename().string(),
                           std::make_shared<Asset>(id, picture ? AssetType::Photo : AssetType::Video, path)});
    }
    // Directory order is unspecified, so the name settles equal times and keeps the order the same
    // between scans.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    std::vector<std::shared_ptr<Asset>> out;
    for (auto& e : entries) out.push_back(e.asset);
    return out;
}

// The group's filter applies here too, and a video as the newest asset gives the grey square.
std::shared_ptr<ui::Image> AssetsGroup::posterImage() const {
    auto all = assets();
    return all.empty() ? nullptr : all.back()->thumbnail();
}

}  // namespace photos

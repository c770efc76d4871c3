#pragma once

#include "ui/Image.h"

#include <memory>
#include <optional>
#include <string>

// The picture folders under Documents and the files in them. Names reach the file system
// only through these checks: a folder or file name is one plain name, a relative path is
// plain names joined by "/", so nothing leaves its folder.
namespace PictureFiles {

constexpr const char* kAlbumFolder = "PhotoAlbumBrowserDirectory";
constexpr const char* kCameraFolder = "CameraPhotoDirectory";
constexpr const char* kEditFolder = "EditPhotoDirectory";

bool isPlainName(const std::string& name);
bool isPlainRelativePath(const std::string& path);
// Creates `base`/`folder` with missing parents when nothing is there; its path, or none.
std::optional<std::string> ensureFolder(const std::string& base, const std::string& folder);
// Writes through a temporary file and a rename, replacing any file of that name.
bool writeAtomically(const std::string& path, const std::string& bytes);
// The picture at `base`/`relative`; nullptr when the path is not plain or nothing reads.
std::shared_ptr<ui::Image> readPicture(const std::string& base, const std::string& relative);
// JPEG at `quality`, or PNG when JPEG gives nothing; empty for an image without pixels.
std::string jpegOrPng(const ui::Image& image, double quality);
// PNG, or JPEG at 1.0 when PNG gives nothing.
std::string pngOrJpeg(const ui::Image& image);
// The local time now as "yyyyMMddHHmmssSSS" (the calendar year).
std::string timeStampName();

}  // namespace PictureFiles

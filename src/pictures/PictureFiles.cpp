/*
 * Checks names, then creates, writes and reads picture files. ensureFolder and readPicture check
 * what they are given before touching the disk, while writeAtomically takes its path as it is, so
 * its caller must build that path from checked parts. Failure comes back as an empty optional,
 * false or nullptr, and the file system calls report through error codes instead of exceptions.
 */
#include "pictures/PictureFiles.h"

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace PictureFiles {

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Each part between slashes must pass isPlainName, so "a//b", "a/" and "a/../b" are all refused.
bool isPlainRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        if (!isPlainName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start))) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> ensureFolder(const std::string& base, const std::string& folder) {
    if (!isPlainName(folder)) return std::nullopt;
    fs::path path = fs::path(base) / folder;
    std::error_code ec;
    if (!fs::exists(path, ec)) fs::create_directories(path, ec);
    // Catches both a failed creation and an ordinary file that already has this name.
    if (!fs::is_directory(path, ec)) return std::nullopt;
    return path.string();
}

bool writeAtomically(const std::string& path, const std::string& bytes) {
    // Lies next to the target so the rename stays within one folder. The name is fixed per path,
    // so writes to the same path must not overlap.
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    // Leaving the block closed the stream, so buffered bytes are handed over before the file takes
    // its final name.
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) std::remove(temp.c_str());
    return !ec;
}

std::shared_ptr<ui::Image> readPicture(const std::string& base, const std::string& relative) {
    if (!isPlainRelativePath(relative)) return nullptr;
    return ui::Image::fromFile((fs::path(base) / relative).string());
}

std::string jpegOrPng(const ui::Image& image, double quality) {
    if (auto jpeg = image.jpegData(quality); jpeg && !jpeg->empty()) return std::string(jpeg->begin(), jpeg->end());
    auto png = image.pngData();
    return std::string(png.begin(), png.end());
}

std::string pngOrJpeg(const ui::Image& image) {
    auto png = image.pngData();
    if (!png.empty()) return std::string(png.begin(), png.end());
    auto jpeg = image.jpegData(1.0);
    return jpeg ? std::string(jpeg->begin(), jpeg->end()) : std::string();
}

// Two calls within one millisecond give the same name.
std::string timeStampName() { return fd::DateFormatter("yyyyMMddHHmmssSSS").format(fd::clock().now()); }

}  // namespace PictureFiles

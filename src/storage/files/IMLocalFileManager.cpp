/*
 * Turns plain names into paths inside the current user's cache folder and saves, reads, checks,
 * renames and removes files there. The calls that take a name go through imFilePathWithName, which
 * asks for the user id each time, so the same name means another file after a user change. Saving
 * does not make the folder: imCreateCacheFilesRootPath has to run first.
 */
#include "storage/files/IMLocalFileManager.h"

#include "foundation/AppFolders.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

bool IMLocalFileManager::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    // Two dots in a row are refused anywhere in the name: "a.jpg" passes, "a..jpg" does not.
    return name.find("..") == std::string::npos;
}

std::string IMLocalFileManager::imHomePath() { return fd::AppFolders::shared().home(); }
std::string IMLocalFileManager::imDocPath() { return fd::AppFolders::shared().documents(); }
std::string IMLocalFileManager::imTempPath() { return fd::AppFolders::shared().tmp(); }
std::string IMLocalFileManager::imCacheDirectoryPath() { return fd::AppFolders::shared().caches(); }

std::string IMLocalFileManager::imCacheFolderWithPath(const std::string& relativePath) {
    return imCacheDirectoryPath() + "/" + relativePath;
}

int IMLocalFileManager::imCreateCacheFolderWithPath(const std::string& relativePath) {
    const std::string path = imCacheFolderWithPath(relativePath);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return kSuccess;
    fs::create_directories(path, ec);
    if (ec) {
        FD_LOG("%s", ec.message().c_str());
        return kFailure;
    }
    return kSuccess;
}

std::string IMLocalFileManager::imCacheFilesRootPath() {
    return imCacheDirectoryPath() + "/" + std::to_string(IMMemMgr::sharedInstance().uid_64());
}

int IMLocalFileManager::imCreateCacheFilesRootPath() {
    return imCreateCacheFolderWithPath(std::to_string(IMMemMgr::sharedInstance().uid_64()));
}

std::optional<std::string> IMLocalFileManager::imFilePathWithName(const std::string& name) {
    if (!isPlainFileName(name)) return std::nullopt;
    return imCacheFilesRootPath() + "/" + name;
}

int IMLocalFileManager::imSaveFileWithData(const std::string& data, const std::string& name) {
    auto path = imFilePathWithName(name);
    if (!path) return kFailure;
    // Written beside the target, then renamed over it.
    const std::string tmp = *path + ".tmp-" + std::to_string(::getpid());
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed. A
        // missing user folder makes the open fail here.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return kFailure;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return kFailure;
        }
    }
    std::error_code ec;
    // Both paths are in the same folder, so the rename replaces an older file of that name in one
    // step, and a reader finds either the old file or the new one.
    fs::rename(tmp, *path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return kFailure;
    }
    return kSuccess;
}

std::optional<std::string> IMLocalFileManager::imFileWithName(const std::string& name) {
    auto path = imFilePathWithName(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets only the fail flag of `out`, which is not checked, so it comes back as ""
    // and not as nullopt.
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool IMLocalFileManager::imFileExistsWithName(const std::string& name) {
    auto path = imFilePathWithName(name);
    std::error_code ec;
    // The link itself is looked at, not its target, so a link whose target is gone still counts as
    // existing.
    return path && fs::exists(fs::symlink_status(*path, ec));
}

bool IMLocalFileManager::imFileRemoveWithName(const std::string& name) {
    auto path = imFilePathWithName(name);
    if (!path) return false;
    return imFileRemoveWithPath(*path);
}

bool IMLocalFileManager::imFileRemoveWithPath(const std::string& path) {
    std::error_code ec;
    // A folder goes with all its contents. A missing path removes 0 entries without an error and
    // so gives false; on an error the count is the largest unsigned value, which is above 0, so
    // `ec` has to be tested too.
    if (fs::remove_all(path, ec) > 0 && !ec) return true;
    FD_LOG("%s", ec ? ec.message().c_str() : "No such file or directory");
    return false;
}

std::string IMLocalFileManager::imFileRenameWithName(const std::string& oldName, const std::string& newName) {
    auto from = imFilePathWithName(oldName);
    auto to = imFilePathWithName(newName);
    if (!from) return std::string();  // a refused name has no path to give back
    if (!to) {
        FD_LOG("Unable to move file: %s", "not a plain file name");
        return *from;
    }
    // As the platform's move: an existing target is an error, and both files stay as they are.
    if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) != 0) {
        FD_LOG("Unable to move file: %s", std::strerror(errno));
        return *from;
    }
    // For a plain new name, a result equal to it means success: the failures give "" or a full
    // path, which holds a "/" that no plain name can have.
    return newName;
}

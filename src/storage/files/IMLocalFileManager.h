#pragma once

#include <optional>
#include <string>

// The app's standard folders and the per-user cache folder (Library/Caches/<user id>), where the
// chat keeps the pictures and voice it sends and receives. Paths are worked out on every call.
// A file name must be one plain name: "/", "\", "..", NUL or an empty name is refused, so no
// name reaches outside the user's folder.
class IMLocalFileManager {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 3;

    static std::string imHomePath();
    static std::string imDocPath();
    static std::string imTempPath();
    static std::string imCacheDirectoryPath();
    static std::string imCachePath() { return imCacheDirectoryPath(); }
    static std::string imCacheFolderWithPath(const std::string& relativePath);
    static int imCreateCacheFolderWithPath(const std::string& relativePath);
    static std::string imCacheFilesRootPath();
    static int imCreateCacheFilesRootPath();

    // nullopt for a name that is not a plain file name.
    static std::optional<std::string> imFilePathWithName(const std::string& name);
    static int imSaveFileWithData(const std::string& data, const std::string& name);
    static std::optional<std::string> imFileWithName(const std::string& name);
    static bool imFileExistsWithName(const std::string& name);
    static bool imFileRemoveWithName(const std::string& name);
    static bool imFileRemoveWithPath(const std::string& path);
    // The new name on success; the old file's full path otherwise.
    static std::string imFileRenameWithName(const std::string& oldName, const std::string& newName);

    static bool isPlainFileName(const std::string& name);
};

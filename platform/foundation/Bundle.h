#pragma once

#include "foundation/ValueFwd.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fd {

// The resources folder stands in for the application bundle: Info.json holds the bundle
// information, strings.json the string table, and other files are found by name and type.
// The folder is env TESSEL_RESOURCES, else the project's resources folder.
class Bundle {
public:
    static Bundle& main();

    void setResourcesPath(std::string path);
    std::string resourcesPath();

    // The file `name.type` (or `name` when type is empty) in the resources folder or any folder
    // under it; "" when missing. Names that climb out of the folder are refused. The folders
    // below are listed once per setResourcesPath; files added to them later are not seen.
    std::string pathForResource(const std::string& name, const std::string& type);

    // Info.json as an object (empty object when missing or malformed).
    Value info();
    // A text entry of info(), "" when missing or not text.
    std::string infoString(const std::string& key);
    std::string version();             // "CFBundleVersion"
    std::string shortVersionString();  // "CFBundleShortVersionString"
    std::string identifier();          // "CFBundleIdentifier"
    std::string displayName();         // "CFBundleDisplayName", else "CFBundleName"

    // The string table's text for `key`; `defaultValue` when the key is missing.
    std::string localizedString(const std::string& key, const std::string& defaultValue);
    // As above, the key itself when missing.
    std::string localizedString(const std::string& key);

private:
    Bundle();
    ~Bundle();
    void loadLocked();         // Info.json
    void loadStringsLocked();  // strings.json, at the first text asked for
    std::optional<std::string> lookupLocked(const std::string& fileName);

    std::mutex mutex_;
    std::string path_;
    bool loaded_ = false;
    bool stringsLoaded_ = false;
    // Held apart so this header needs no JSON library.
    struct Tables;
    std::unique_ptr<Tables> tables_;
    bool indexed_ = false;
    std::map<std::string, std::string> index_;  // file name -> first path found under the folder
};

}  // namespace fd

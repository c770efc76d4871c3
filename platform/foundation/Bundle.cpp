/*
 * Finds resource files under one folder and serves values from its Info.json and texts from its
 * strings.json. Both tables and the file index are filled at first need and kept until
 * setResourcesPath marks them stale. One mutex guards the path and these caches; the methods
 * ending in Locked expect the caller to hold it and must not lock it again.
 */
#include "foundation/Bundle.h"

#include "foundation/Value.h"

#include "foundation/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <vector>

#ifndef TESSEL_DEFAULT_RESOURCES
// A build may define its own path; this fallback is relative, so it depends on the working
// directory.
#define TESSEL_DEFAULT_RESOURCES "resources"
#endif

namespace fd {
namespace fs = std::filesystem;
namespace {

std::string defaultResources() {
    if (const char* path = std::getenv("TESSEL_RESOURCES"); path != nullptr && *path != '\0') return path;
    return TESSEL_DEFAULT_RESOURCES;
}

std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns an object in every case, so callers can search it without checking its type. A file that
// cannot be opened gives an empty object silently; malformed content is logged as well.
Value readJsonObject(const fs::path& path) {
    std::optional<std::string> text = readText(path);
    if (!text) return Value::object();
    std::optional<Value> parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        FD_LOG("ignoring malformed %s", path.string().c_str());
        return Value::object();
    }
    return *parsed;
}

using StringTable = std::unordered_map<std::string, std::string>;

// The string table's text entries, in a hash table: the ordered JSON type checked every key
// before it at each insertion and looked keys up one by one, which for the table's hundreds of
// keys was a good part of the start-up.
StringTable readStringTable(const fs::path& path) {
    StringTable table;
    std::optional<std::string> text = readText(path);
    if (!text) return table;
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so the
    // check below catches both cases.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        FD_LOG("ignoring malformed %s", path.string().c_str());
        return table;
    }
    table.reserve(parsed.size());
    // Entries that are not strings are skipped. Texts can be moved out because `parsed` is dropped
    // on return.
    for (auto& [key, value] : parsed.items())
        if (value.is_string()) table.emplace(key, std::move(value.get_ref<std::string&>()));
    return table;
}

// A plain relative name: no absolute path, no "..", nothing empty.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    fs::path path(name);
    if (path.is_absolute() || path.has_root_name()) return false;
    // Compares whole path parts, so "a/../b" is refused while "a..b" is allowed.
    for (const fs::path& part : path) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle instance;
    return instance;
}

struct Bundle::Tables {
    Value info;
    std::unordered_map<std::string, std::string> strings;
};

Bundle::Bundle() : path_(defaultResources()), tables_(std::make_unique<Tables>()) {}

// Defined here, where Tables is complete, because the unique_ptr needs the full type to delete it.
Bundle::~Bundle() = default;

// Switches folders and marks every cache stale. The old tables stay in memory until the next load
// replaces them, which is why readers must call the load methods first.
void Bundle::setResourcesPath(std::string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path.empty() ? defaultResources() : std::move(path);
    loaded_ = false;
    stringsLoaded_ = false;
    indexed_ = false;
    index_.clear();
}

std::string Bundle::resourcesPath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void Bundle::loadLocked() {
    if (loaded_) return;
    tables_->info = readJsonObject(fs::path(path_) / "Info.json");
    // Set even when the file was missing or malformed, so it is not read again until
    // setResourcesPath.
    loaded_ = true;
}

void Bundle::loadStringsLocked() {
    if (stringsLoaded_) return;
    tables_->strings = readStringTable(fs::path(path_) / "strings.json");
    stringsLoaded_ = true;
}

// Tries the exact path first, then searches the whole tree by bare file name through an index
// built once. The caller must already have checked the name.
std::optional<std::string> Bundle::lookupLocked(const std::string& fileName) {
    std::error_code error;
    fs::path direct = fs::path(path_) / fileName;
    if (fs::is_regular_file(direct, error)) return direct.string();
    // Only bare names are looked up in the folders below; a name with a folder must match exactly.
    if (fileName.find('/') != std::string::npos) return std::nullopt;
    if (!indexed_) {
        index_.clear();
        std::vector<fs::path> files;
        fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error)) files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());  // the same file wins on every run
        // emplace keeps the first entry for a repeated name, so after sorting "a/x.png" wins over
        // "b/x.png".
        for (const fs::path& file : files) index_.emplace(file.filename().string(), file.string());
        indexed_ = true;
    }
    auto found = index_.find(fileName);
    if (found == index_.end()) return std::nullopt;
    // The index may be older than the disk, so a file deleted since then counts as not found.
    if (!fs::is_regular_file(found->second, error)) return std::nullopt;
    return found->second;
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) {
    std::string fileName = name;
    if (!type.empty()) {
        // The dot is optional: "logo" with "png" or ".png" gives "logo.png".
        fileName += type.front() == '.' ? type : "." + type;
    }
    if (!isSafeRelativeName(fileName)) return "";
    std::lock_guard<std::mutex> lock(mutex_);
    return lookupLocked(fileName).value_or("");
}

Value Bundle::info() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    // Returns a copy made under the lock, so the caller can read it while another thread changes
    // the path.
    return tables_->info;
}

std::string Bundle::infoString(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto found = tables_->info.find(key);
    // A missing key and a value that is not a string both give "".
    if (found == tables_->info.end() || !found->is_string()) return "";
    return found->get<std::string>();
}

std::string Bundle::version() { return infoString("CFBundleVersion"); }
std::string Bundle::shortVersionString() { return infoString("CFBundleShortVersionString"); }
std::string Bundle::identifier() { return infoString("CFBundleIdentifier"); }

std::string Bundle::displayName() {
    std::string name = infoString("CFBundleDisplayName");
    // A missing display name looks the same as an empty one, and both fall back to CFBundleName.
    return name.empty() ? infoString("CFBundleName") : name;
}

std::string Bundle::localizedString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadStringsLocked();
    auto found = tables_->strings.find(key);
    // An entry whose text is empty is returned as it is; the default is for missing keys.
    return found == tables_->strings.end() ? defaultValue : found->second;
}

// A key without an entry comes back as its own text.
std::string Bundle::localizedString(const std::string& key) { return localizedString(key, key); }

}  // namespace fd

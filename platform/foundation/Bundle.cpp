#include "foundation/Bundle.h"

#include "foundation/Value.h"

#include "foundation/Log.h"
#include "foundation/Text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <vector>

#ifndef TESSEL_DEFAULT_RESOURCES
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

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)), out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Reads a JSON string at `at` (its opening quote) into `out`; false on anything JSON refuses.
bool readJsonString(std::string_view text, size_t& at, std::string& out) {
    if (at >= text.size() || text[at] != '"') return false;
    out.clear();
    auto hex4 = [&](size_t from, uint32_t& value) {
        if (from + 4 > text.size()) return false;
        value = 0;
        for (size_t i = from; i < from + 4; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value << 4 | uint32_t(digit);
        }
        return true;
    };
    for (size_t i = at + 1; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            at = i + 1;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (c != '\\') {
            const size_t plain = text.find_first_of("\"\\", i);
            const size_t end = plain == std::string_view::npos ? text.size() : plain;
            for (size_t j = i; j < end; ++j)
                if (static_cast<unsigned char>(text[j]) < 0x20) return false;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 >= text.size()) return false;
        const char e = text[i + 1];
        i += 2;
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            uint32_t unit = 0;
            if (!hex4(i, unit)) return false;
            i += 4;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                uint32_t low = 0;
                if (i + 1 >= text.size() || text[i] != '\\' || text[i + 1] != 'u' || !hex4(i + 2, low) || low < 0xDC00 ||
                    low > 0xDFFF)
                    return false;
                i += 6;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, unit);
            break;
        }
        default: return false;
        }
    }
    return false;
}

// The table as the project keeps it, one object of texts, read in one pass; nullopt for
// anything else (another value, a malformed file), which the general parser then reads.
std::optional<StringTable> readFlatStringTable(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    StringTable table;
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    };
    auto take = [&](char c) {
        skipBlanks();
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    };
    if (!take('{')) return std::nullopt;
    skipBlanks();
    if (at < text.size() && text[at] == '}') {
        ++at;
    } else {
        std::string key, value;
        for (;;) {
            skipBlanks();
            if (!readJsonString(text, at, key) || !take(':')) return std::nullopt;
            skipBlanks();
            if (!readJsonString(text, at, value)) return std::nullopt;
            table.insert_or_assign(key, value);  // the last of two entries wins, as in the parser
            if (take(',')) continue;
            if (take('}')) break;
            return std::nullopt;
        }
    }
    skipBlanks();
    if (at != text.size()) return std::nullopt;
    return table;
}

// The string table's text entries, in a hash table: the ordered JSON type checked every key
// before it at each insertion and looked keys up one by one, which for the table's hundreds of
// keys was a good part of the start-up.
StringTable readStringTable(const fs::path& path) {
    StringTable table;
    std::optional<std::string> text = readText(path);
    if (!text) return table;
    if (std::optional<StringTable> flat = readFlatStringTable(*text)) return std::move(*flat);
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        FD_LOG("ignoring malformed %s", path.string().c_str());
        return table;
    }
    table.reserve(parsed.size());
    for (const auto& [key, value] : parsed.items())
        if (value.is_string()) table.emplace(key, value.get<std::string>());
    return table;
}

// A plain relative name: no absolute path, no "..", nothing empty.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    fs::path path(name);
    if (path.is_absolute() || path.has_root_name()) return false;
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

Bundle::~Bundle() = default;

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
    loaded_ = true;
}

void Bundle::loadStringsLocked() {
    if (stringsLoaded_) return;
    tables_->strings = readStringTable(fs::path(path_) / "strings.json");
    stringsLoaded_ = true;
}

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
        for (const fs::path& file : files) index_.emplace(file.filename().string(), file.string());
        indexed_ = true;
    }
    auto found = index_.find(fileName);
    if (found == index_.end()) return std::nullopt;
    if (!fs::is_regular_file(found->second, error)) return std::nullopt;
    return found->second;
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) {
    std::string fileName = name;
    if (!type.empty()) {
        fileName += type.front() == '.' ? type : "." + type;
    }
    if (!isSafeRelativeName(fileName)) return "";
    std::lock_guard<std::mutex> lock(mutex_);
    return lookupLocked(fileName).value_or("");
}

Value Bundle::info() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    return tables_->info;
}

std::string Bundle::infoString(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto found = tables_->info.find(key);
    if (found == tables_->info.end() || !found->is_string()) return "";
    return found->get<std::string>();
}

std::string Bundle::version() { return infoString("CFBundleVersion"); }
std::string Bundle::shortVersionString() { return infoString("CFBundleShortVersionString"); }
std::string Bundle::identifier() { return infoString("CFBundleIdentifier"); }

std::string Bundle::displayName() {
    std::string name = infoString("CFBundleDisplayName");
    return name.empty() ? infoString("CFBundleName") : name;
}

std::string Bundle::localizedString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadStringsLocked();
    auto found = tables_->strings.find(key);
    return found == tables_->strings.end() ? defaultValue : found->second;
}

std::string Bundle::localizedString(const std::string& key) { return localizedString(key, key); }

}  // namespace fd

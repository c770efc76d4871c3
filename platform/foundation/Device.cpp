/*
 * Answers queries about the machine, its screen, storage and network interfaces, with overrides
 * that take precedence. A getter looks for an override under the mutex, then falls back to a
 * constant or asks the system; those system reads run with the mutex released. Setters store
 * overrides and reset() drops them all, which brings the fallbacks back into effect.
 */
#include "foundation/Device.h"

#include "foundation/AppFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/statvfs.h>
#include <sys/utsname.h>

namespace fd {
namespace fs = std::filesystem;
namespace {

constexpr Device::Size kDefaultScreen{320, 568};
constexpr double kDefaultScale = 2;

// The first file that opens is used alone, even if it lacks the entry a caller wants; the map is
// empty when neither opens.
std::map<std::string, std::string> readOsRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return Device::parseOsRelease(text.str());
    }
    return {};
}

std::string trim(const std::string& text) {
    // Carriage returns count as blanks, so lines ending in CR LF parse like the others.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

Device& Device::current() {
    static Device instance;
    return instance;
}

// Reads KEY=value lines, skipping blanks, comments and lines without a key. VERSION_ID="12" gives
// VERSION_ID the value 12; a repeated key keeps its last value, and backslash escapes stay as
// written.
std::map<std::string, std::string> Device::parseOsRelease(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        std::string key = trim(line.substr(0, equals));
        std::string value = trim(line.substr(equals + 1));
        // The length check leaves a value that is one lone quote mark as it is, since its first
        // and last characters are the same one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        values[key] = value;
    }
    return values;
}

// The override is an optional, so one set to an empty string still counts as set. Without an
// override, a failing uname gives "".
std::string Device::hardwareCode() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hardwareCode_) return *hardwareCode_;
    }
    struct utsname names {};
    if (::uname(&names) != 0) return "";
    return names.machine;
}

std::string Device::model() {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_.value_or("iPhone");
}

void Device::setModel(std::string model) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_ = std::move(model);
}

std::string Device::systemName() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (systemName_) return *systemName_;
    }
    auto release = readOsRelease();
    // An empty NAME is treated like a missing one and falls through to the kernel's name.
    if (auto found = release.find("NAME"); found != release.end() && !found->second.empty()) return found->second;
    struct utsname names {};
    return ::uname(&names) == 0 ? names.sysname : "";
}

// The override is checked on each call, ahead of the cached reading, so setSystemVersion works
// even after the first read and reset() returns to the cached value.
std::string Device::systemVersion() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (systemVersion_) return *systemVersion_;
    }
    // The system does not change under a running process: read once (each database table asks).
    static const std::string read = [] {
        auto release = readOsRelease();
        if (auto found = release.find("VERSION_ID"); found != release.end() && !found->second.empty())
            return found->second;
        struct utsname names {};
        return ::uname(&names) == 0 ? std::string(names.release) : std::string();
    }();
    return read;
}

Device::Size Device::screenSize() {
    std::lock_guard<std::mutex> lock(mutex_);
    return screenSize_.value_or(kDefaultScreen);
}

double Device::scale() {
    std::lock_guard<std::mutex> lock(mutex_);
    return scale_.value_or(kDefaultScale);
}

Device::Size Device::screenPixelSize() {
    // Reads both members under one lock instead of calling screenSize() and scale(), which would
    // lock the same mutex again. The defaults give 320 x 2 by 568 x 2, or 640 by 1136 pixels.
    std::lock_guard<std::mutex> lock(mutex_);
    Size points = screenSize_.value_or(kDefaultScreen);
    double factor = scale_.value_or(kDefaultScale);
    return {points.width * factor, points.height * factor};
}

std::optional<Device::Storage> Device::storage() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (storage_) return storage_;
    }
    // The home may not exist yet: ask about the nearest folder above it that does.
    std::error_code error;
    // Made absolute so that climbing from a relative home passes through real parent folders up to
    // the root.
    fs::path path = fs::absolute(AppFolders::shared().home(), error);
    while (!path.empty() && !fs::exists(path, error)) {
        // The root is its own parent; without this stop the loop could spin there forever.
        if (path == path.parent_path()) break;
        path = path.parent_path();
    }
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // Block counts are in units of f_frsize; f_bsize stands in when that is zero. 1000 blocks of
    // 4096 bytes make 4096000 bytes.
    uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return Storage{static_cast<uint64_t>(info.f_blocks) * unit, static_cast<uint64_t>(info.f_bavail) * unit};
}

std::optional<Device::HardwareAddress> Device::hardwareAddress(const std::string& interfaceName) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A stored nullopt is an answer too: it reports the interface as having no address,
        // without looking at the system.
        if (auto found = hardwareAddresses_.find(interfaceName); found != hardwareAddresses_.end())
            return found->second;
    }
    // The name becomes part of a path, so separators and ".." are refused to keep the lookup
    // inside the interface folder.
    if (interfaceName.empty() || interfaceName.find('/') != std::string::npos || interfaceName.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in("/sys/class/net/" + interfaceName + "/address");
    std::string text;
    if (!in || !std::getline(in, text)) return std::nullopt;
    HardwareAddress address{};
    unsigned bytes[6];
    char tail = 0;
    // The final %c catches trailing text: 00:1a:2b:3c:4d:5e converts exactly six items, a longer
    // line seven and a shorter one fewer, and anything but six is refused.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                    &bytes[5], &tail) != 6)
        return std::nullopt;
    for (int i = 0; i < 6; ++i) address[i] = static_cast<uint8_t>(bytes[i]);
    return address;
}

void Device::setHardwareCode(std::string code) {
    std::lock_guard<std::mutex> lock(mutex_);
    hardwareCode_ = std::move(code);
}

void Device::setSystemName(std::string name) {
    std::lock_guard<std::mutex> lock(mutex_);
    systemName_ = std::move(name);
}

void Device::setSystemVersion(std::string version) {
    std::lock_guard<std::mutex> lock(mutex_);
    systemVersion_ = std::move(version);
}

void Device::setScreenSize(Size points) {
    std::lock_guard<std::mutex> lock(mutex_);
    screenSize_ = points;
}

void Device::setScale(double scale) {
    std::lock_guard<std::mutex> lock(mutex_);
    scale_ = scale;
}

void Device::setStorage(Storage storage) {
    std::lock_guard<std::mutex> lock(mutex_);
    storage_ = storage;
}

// Passing nullopt does not remove the override but records "no address"; reset() is what clears
// it.
void Device::setHardwareAddress(const std::string& interfaceName, std::optional<HardwareAddress> address) {
    std::lock_guard<std::mutex> lock(mutex_);
    hardwareAddresses_[interfaceName] = address;
}

void Device::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    hardwareCode_.reset();
    model_.reset();
    systemName_.reset();
    systemVersion_.reset();
    screenSize_.reset();
    scale_.reset();
    storage_.reset();
    hardwareAddresses_.clear();
}

}  // namespace fd

/*
 * Keeps reply texts on disk under a name derived from the address, and judges their age by the
 * file's modification time. Reading, writing and age checks all find the file through pathFor, so
 * they must be given exactly the same address text. The writer stamps fd::clock() time on the file
 * and isHasCacheFileAndCache compares that stamp with the same clock. Age and content are checked
 * apart: a file can pass the age check and still be refused by readFromFileWithUrl.
 */
#include "net/IMDLFileManager.h"

#include "base/IMUtility.h"
#include "net/KdHTTPClient.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The top bits of a lead byte give the number of continuation bytes, each of which must start with
// the bits 10. For E4 B8 AD the lead gives extra = 2, both followers match, and i moves on by 3.
bool isUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra;
        if (c < 0x80) extra = 0;
        else if ((c >> 5) == 0x6) extra = 1;
        else if ((c >> 4) == 0xE) extra = 2;
        else if ((c >> 3) == 0x1E) extra = 3;
        else return false;
        // Keeps text[i + k] below in range. A text cut to E4 B8 has i = 0, extra = 2 and size 2,
        // so it is refused here.
        if (i + extra >= text.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

std::string pathFor(const std::string& url) { return IMDLFileManager::cacheFolder() + "/" + IMDLFileManager::md5(url); }

}  // namespace

std::string IMDLFileManager::cacheFolder() { return fd::AppFolders::shared().documents() + "/CacheFile"; }

std::string IMDLFileManager::md5(const std::string& url) {
    if (url.empty()) return url;
    return IMUtility::md5(url);
}

bool IMDLFileManager::wirteToFileWithUrlAndContent(const std::string& url, const std::string& content) {
    std::error_code ec;
    std::filesystem::create_directories(cacheFolder(), ec);
    if (!std::filesystem::is_directory(cacheFolder())) return false;
    std::string path = pathFor(url);
    // Written beside the final file, so the rename stays in one folder and a reader meets either
    // the old content or the whole new one.
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // From here on a failed write still returns true, so the result does not prove that the
        // content was stored.
        if (!out) return true;
        out << content;
        if (!out.flush()) {
            std::filesystem::remove(temp, ec);
            return true;
        }
    }
    // The store time is the clock's, so ages follow the app's clock.
    double now = fd::clock().now();
    // Floor keeps the nanoseconds from going negative: 100.25 gives 100 s and 250000000 ns, and
    // -0.5 gives -1 s and 500000000 ns. The stream is closed by now, so no later write replaces
    // the stamp.
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(std::floor(now));
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((now - std::floor(now)) * 1e9);
    ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return true;
}

std::optional<std::string> IMDLFileManager::readFromFileWithUrl(const std::string& url) {
    std::ifstream in(pathFor(url), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (!isUtf8(text)) return std::nullopt;
    return text;
}

bool IMDLFileManager::isHasCacheFileAndCache(const std::string& url, int limitSeconds) {
    struct stat info {};
    std::string path = pathFor(url);
    // An empty address makes pathFor name the folder itself, which the regular-file test turns
    // away.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // A limit of 0 means any age, not already expired.
    if (limitSeconds == 0) return true;
    double stored = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
    // The fraction is dropped first, so an age of 3600.9 s still passes a limit of 3600. A stamp
    // 10 s ahead gives -10, which turns into a huge unsigned number and fails; one less than a
    // second ahead counts as age 0.
    auto age = static_cast<uint64_t>(static_cast<int64_t>(fd::clock().now() - stored));
    return age <= static_cast<uint64_t>(limitSeconds);
}

bool IMDLFileManager::isCacheValidWith(const std::string& url) {
    if (KdHTTPClient::imNetworkReachabilityStatusString() == "Reachable via WiFi")
        return isHasCacheFileAndCache(url, kWiFiValiditySeconds);
    return isHasCacheFileAndCache(url, 0);
}

bool IMDLFileManager::clearAllLocFileCache() {
    std::error_code ec;
    // A folder that does not exist counts as cleared.
    if (!std::filesystem::exists(cacheFolder(), ec)) return true;
    std::filesystem::remove_all(cacheFolder(), ec);
    return !ec;
}

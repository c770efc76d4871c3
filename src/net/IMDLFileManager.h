#pragma once

#include <optional>
#include <string>

// The GET reply cache: one file per URL under Documents/CacheFile, named by the URL's MD5.
// A file's age counts from when it was stored, read on fd::clock().
class IMDLFileManager {
public:
    static constexpr int kWiFiValiditySeconds = 3600;

    static std::string cacheFolder();
    // 32 upper-case hex digits of the URL text's MD5; an empty text stays as it is.
    static std::string md5(const std::string& url);
    // False only when the folder is missing and cannot be made; the write is atomic.
    static bool wirteToFileWithUrlAndContent(const std::string& url, const std::string& content);
    // nullopt without a file or when it is not UTF-8 text.
    static std::optional<std::string> readFromFileWithUrl(const std::string& url);
    // The file exists and the limit is 0 or its age is at most the limit. A date in the
    // future counts as older than any limit.
    static bool isHasCacheFileAndCache(const std::string& url, int limitSeconds);
    // On Wi-Fi a stored reply is valid for an hour; on any other status at any age.
    static bool isCacheValidWith(const std::string& url);
    static bool clearAllLocFileCache();
};

#pragma once

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

// Makes the local peers' store file first started `days` days before now, as a home used since then:
// the samples they date on that start show a day no run of the test can show. Returns that start
// (ms since 1970).
inline int64_t storeFirstStartedDaysAgo(const std::filesystem::path& storeFile, int days) {
    const int64_t firstStart = (static_cast<int64_t>(std::time(nullptr)) - int64_t(days) * 86400) * 1000;
    auto opened = peer::PeerStore::open(storeFile.string());
    EXPECT_TRUE(opened.store) << opened.message;
    if (opened.store) EXPECT_EQ(peer::firstStartOf(*opened.store, firstStart), firstStart);
    return firstStart;
}

// The same for a scenario folder's home (DIR, as scenarioFolder made it), whose local peers keep
// their store in "local-peers.sqlite" (the app's LocalPeers::kStoreFile).
inline int64_t homeFirstStartedDaysAgo(const std::filesystem::path& dir, int days) {
    return storeFirstStartedDaysAgo(dir / "home" / "local-peers.sqlite", days);
}

// Whether `text` shows, in quotes, the day of `ms` (since 1970) as a row dates it: month and day,
// with the year before them when it is not the current one.
inline bool showsQuotedDayOf(const std::string& text, int64_t ms) {
    const std::time_t at = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&at, &local);
    for (const char* format : {"%m-%d", "%Y-%m-%d"}) {
        char date[32];
        const size_t length = std::strftime(date, sizeof date, format, &local);
        if (text.find("\"" + std::string(date, length) + "\"") != std::string::npos) return true;
    }
    return false;
}

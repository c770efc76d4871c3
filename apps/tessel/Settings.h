#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// The runner's configuration: one base address per server, read from a JSON object such as
//   {"web_api": "https://api.example.test", "passport": "http://127.0.0.1:18082"}
// Keys left out keep their defaults, which point at the local peers on 127.0.0.1
// (ports 18080 to 18085). Other keys are kept as given, for settings added later.
class Settings {
public:
    // "product_host" (serves the server list), "web_api", "passport", "picture_upload",
    // "usage_reports", "pay_centre".
    static const std::vector<std::string>& serverKeys();
    static std::string defaultAddress(const std::string& key);

    Settings();  // every server at its default

    static std::optional<Settings> fromJson(std::string_view text, std::string& error);
    static std::optional<Settings> load(const std::string& path, std::string& error);
    // Writes the settings as indented JSON, atomically (temporary file, then rename).
    bool save(const std::string& path, std::string& error) const;

    // The base address of a server key; empty for an unknown key.
    std::string address(const std::string& key) const;
    // Accepts an http:// or https:// address with a host; false (and why) otherwise.
    bool setAddress(const std::string& key, const std::string& url, std::string& error);

    const fd::Value& toValue() const { return values_; }

    static bool isServerAddress(const std::string& url);

private:
    fd::Value values_;
};

}  // namespace tessel

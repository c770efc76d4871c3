#include "Settings.h"

#include "account/AccountSettings.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tessel {

const std::vector<std::string>& Settings::serverKeys()
{
    static const std::vector<std::string> keys = {"product_host",   "web_api", "passport",
                                                  "picture_upload", "map",     "pay_centre"};
    return keys;
}

std::string Settings::defaultAddress(const std::string& key)
{
    const auto& keys = serverKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key)
            return "http://127.0.0.1:" + std::to_string(18080 + i);
    }
    return {};
}

Settings::Settings() : values_(fd::Value::object())
{
    for (const auto& key : serverKeys())
        values_[key] = defaultAddress(key);
    values_[kMessagingFallback] = kDefaultMessagingFallback;
}

bool Settings::isServerAddress(const std::string& url)
{
    std::string_view rest;
    if (url.rfind("http://", 0) == 0)
        rest = std::string_view(url).substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = std::string_view(url).substr(8);
    else
        return false;
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == ':')
        return false;
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;  // no spaces or control characters in an address
    }
    return true;
}

bool Settings::setAddress(const std::string& key, const std::string& url, std::string& error)
{
    if (!isServerAddress(url)) {
        error = "\"" + key + "\" must be an http:// or https:// address, not \"" + url + "\"";
        return false;
    }
    values_[key] = url;
    return true;
}

std::optional<std::pair<std::string, int>> Settings::parseServer(const std::string& text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return std::nullopt;
    const std::string host = text.substr(0, colon);
    for (char c : host) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
            return std::nullopt;
    }
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535)
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return std::make_pair(host, port);
}

std::pair<std::string, int> Settings::messagingFallback() const
{
    auto it = values_.find(kMessagingFallback);
    if (it != values_.end() && it->is_string()) {
        if (auto server = parseServer(it->get<std::string>()))
            return *server;
    }
    return *parseServer(kDefaultMessagingFallback);
}

std::string Settings::address(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

std::optional<Settings> Settings::fromJson(std::string_view text, std::string& error)
{
    auto parsed = fd::parseJson(text);
    if (!parsed) {
        error = "the settings are not valid JSON";
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        error = "the settings must be a JSON object";
        return std::nullopt;
    }
    if (!AccountSettings::readSettings(*parsed, error))
        return std::nullopt;
    Settings settings;
    for (const auto& [key, value] : parsed->items()) {
        if (key == kMessagingFallback) {
            if (!value.is_string() || !parseServer(value.get<std::string>())) {
                error = "\"" + key + "\" must be a text of the form host:port";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (!defaultAddress(key).empty()) {
            if (!value.is_string()) {
                error = "\"" + key + "\" must be a string";
                return std::nullopt;
            }
            if (!settings.setAddress(key, value.get<std::string>(), error))
                return std::nullopt;
        } else {
            settings.values_[key] = value;
        }
    }
    return settings;
}

fd::Value Settings::loggable() const
{
    fd::Value shown = values_;
    for (const auto& key : AccountSettings::secretKeys()) {
        if (shown.contains(key))
            shown[key] = "(hidden)";
    }
    return shown;
}

std::optional<Settings> Settings::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto settings = fromJson(text.str(), error);
    if (!settings)
        error = path + ": " + error;
    return settings;
}

bool Settings::save(const std::string& path, std::string& error) const
{
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << fd::toPrettyJson(values_) << '\n';
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace tessel

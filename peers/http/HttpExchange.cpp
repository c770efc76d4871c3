#include "peers/http/HttpExchange.h"

#include <strings.h>

namespace peer {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text, bool plusIsBlank) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (text.empty()) return pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        size_t eq = part.find('=');
        if (eq == std::string::npos) {
            pairs.emplace_back(percentDecode(part, plusIsBlank), std::string());
        } else {
            pairs.emplace_back(percentDecode(part.substr(0, eq), plusIsBlank),
                               percentDecode(part.substr(eq + 1), plusIsBlank));
        }
        start = end + 1;
    }
    return pairs;
}

}  // namespace

std::string percentDecode(const std::string& text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsBlank && c == '+' ? ' ' : c);
    }
    return out;
}

std::string HttpExchange::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

bool HttpExchange::hasHeader(const std::string& name) const {
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::vector<std::string> HttpExchange::headerValues(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) values.push_back(value);
    return values;
}

std::vector<std::pair<std::string, std::string>> HttpExchange::queryPairs() const {
    return splitPairs(query, false);
}

std::vector<std::pair<std::string, std::string>> HttpExchange::formPairs() const {
    return splitPairs(body, true);
}

HttpReply HttpReply::json(std::string body, int status) {
    HttpReply reply;
    reply.body = std::move(body);
    reply.status = status;
    return reply;
}

HttpReply HttpReply::text(std::string body, std::string contentType, int status) {
    HttpReply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    reply.status = status;
    return reply;
}

}  // namespace peer

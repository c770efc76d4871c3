/*
 * Takes requests apart and builds replies. Query and form text go through the same splitter and
 * differ only in whether '+' means a blank. Header lookups ignore the case of names and go through
 * the headers in the order held.
 */
#include "peers/http/HttpExchange.h"

#include "foundation/PercentEscape.h"

#include <algorithm>
#include <strings.h>

namespace peer {

namespace {

std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text, bool plusIsBlank) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (text.empty()) return pairs;
    size_t start = 0;
    // The "<=" keeps the empty part after a trailing '&': "a=1&" has size 4, start becomes 4, and
    // a pair of empty strings is added.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        // Cutting comes before decoding, so an escaped "%3D" or "%26" stays inside its name or
        // value. Only the first '=' cuts: "a=b=c" gives "a" and "b=c".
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
    if (!plusIsBlank) return fd::PercentEscape::decodeLenient(text);
    // Blanks go in before decoding, so an escaped "%2B" still reads as '+'.
    std::string blanked = text;
    std::replace(blanked.begin(), blanked.end(), '+', ' ');
    return fd::PercentEscape::decodeLenient(blanked);
}

// The first match wins. A missing header and an empty one both give an empty string; hasHeader
// tells them apart.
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

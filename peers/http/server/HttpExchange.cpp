/*
 * Takes a request apart on demand and builds simple replies. Query and form texts go through one
 * splitter, which cuts the raw text first and decodes each piece after. Header lookups ignore case
 * and feed the ticket methods, which work from the Cookie field. Nothing is cached, so each call
 * parses again.
 */
#include "peers/http/server/HttpExchange.h"

#include "peers/common/TicketText.h"
#include "peers/http/server/TicketBook.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "foundation/PercentEscape.h"

#include <algorithm>
#include <strings.h>

namespace peer {

namespace {

// An empty text gives no pairs, but an empty piece gives a pair of two empty strings: "a=1&" has
// size 4, so the loop runs once more at start 4 and yields ("a", "1") and ("", "").
std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text, bool plusIsBlank) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (text.empty()) return pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        // Only the first "=" splits, so "a=b=c" gives "a" and "b=c". Decoding comes after the
        // cuts, so an escaped "%26" or "%3D" stays inside its name or value.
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

std::string HttpExchange::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

// Tells an absent field from one sent empty, which header() answers alike.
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

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return value;
    return "";
}

std::string HttpExchange::queryValue(const std::string& key) const {
    // Splits and decodes the whole query on each call; to read several keys, call queryPairs()
    // once and use valueOf.
    for (const auto& [name, value] : queryPairs())
        if (name == key) return value;
    return "";
}

std::optional<uint64_t> HttpExchange::ticketUser() const {
    // With a book, its answer is final: a ticket it does not know gives nothing, and the uid
    // written in the cookie is not used instead.
    if (ticketBook) {
        const auto carried = ticket();
        return carried ? ticketBook->holderOf(*carried) : std::nullopt;
    }
    const std::string cookie = header("Cookie");
    const size_t at = cookie.find("UID=");
    if (at == std::string::npos) return std::nullopt;
    // Skips the four characters of "UID=" and stops at the first non-digit, so "UID=42&x" gives
    // 42; no digits give 0, read as no user.
    const uint64_t uid = std::strtoull(cookie.c_str() + at + 4, nullptr, 10);
    if (uid == 0) return std::nullopt;
    return uid;
}

std::optional<std::string> HttpExchange::ticket() const { return ppuCookieValue(header("Cookie")); }

std::optional<uint64_t> HttpExchange::ticketHolder(const std::function<std::string(uint64_t)>& ticketOf) const {
    const auto carried = ticket();
    if (!carried || carried->rfind("UID=", 0) != 0 || !ticketOf) return std::nullopt;
    const uint64_t uid = std::strtoull(carried->c_str() + 4, nullptr, 10);
    if (uid == 0) return std::nullopt;
    const std::string issued = ticketOf(uid);
    // The uid taken from the ticket only chooses which issued ticket to compare with; the whole
    // text must match.
    if (issued.empty() || issued != *carried) return std::nullopt;
    return uid;
}

std::string md5Hex(const std::string& text, bool upperCase) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0x3f becomes "3f" and the 16-byte digest 32 digits.
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 0xf]);
    }
    return hex;
}

// Leaves contentType at its default, application/json.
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

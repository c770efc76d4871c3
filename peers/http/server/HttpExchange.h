#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

class TicketBook;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data request.
struct HttpFormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// One request as it reached the peer, kept for tests to inspect.
struct HttpExchange {
    std::string method;
    std::string path;    // without the query
    std::string query;   // raw, as sent (still percent-encoded), without "?"
    std::string target;  // path and query as sent
    HeaderList headers;  // sorted by name (the server library keeps no order); same names in order
    std::string body;                 // empty for multipart requests: see parts
    std::vector<HttpFormPart> parts;  // multipart/form-data parts, by name
    // The tickets of the peer that took the request, when it checks them (HttpPeer::setTicketBook).
    std::shared_ptr<const TicketBook> ticketBook;

    // First value of a header field (case-insensitive name); empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // Every value of a header field, in order.
    std::vector<std::string> headerValues(const std::string& name) const;
    // Query pairs split at "&" and "=" and percent-decoded, in order.
    std::vector<std::pair<std::string, std::string>> queryPairs() const;
    // The same for an x-www-form-urlencoded body ("+" reads as a blank).
    std::vector<std::pair<std::string, std::string>> formPairs() const;
    // The first query value of `key`; empty when absent.
    std::string queryValue(const std::string& key) const;
    // The acting user. With a ticket book: the account the "PPU" cookie's ticket was issued to,
    // nothing for a ticket made up, another account's or none. Without one (a peer of a test of
    // its own): the uid in the cookie ("PPU=\"UID=...&..."); nothing when absent or 0.
    std::optional<uint64_t> ticketUser() const;
    // The login ticket: the value of the Cookie field's "PPU" cookie, without its quotes;
    // nothing when absent.
    std::optional<std::string> ticket() const;
    // The account holding the ticket the request carries: the ticket's "UID=" when `ticketOf`
    // gives that account exactly this ticket; nothing for a missing, made-up or old ticket.
    std::optional<uint64_t> ticketHolder(const std::function<std::string(uint64_t uid)>& ticketOf) const;
};

// Lower-case (or upper-case) hex of the MD5 digest of `text`.
std::string md5Hex(const std::string& text, bool upperCase = false);

// What the peer answers on one path.
struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    HeaderList headers;             // added as given (several Set-Cookie fields allowed)
    bool gzip = false;              // send the body gzip-compressed with Content-Encoding: gzip
    double delaySeconds = 0;        // real time before answering (keep it short in tests)
    bool hold = false;              // answer only after releaseHeld() or stop()
    bool dropConnection = false;    // send the head, then close without the body

    static HttpReply json(std::string body, int status = 200);
    static HttpReply text(std::string body, std::string contentType = "text/plain", int status = 200);
};

// The first value of `key` among `pairs`; empty when absent.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key);

// Percent-decoding of one query or form component.
std::string percentDecode(const std::string& text, bool plusIsBlank);

}  // namespace peer

#include "peers/http/server/RequestText.h"

#include "peers/http/server/HttpExchange.h"

#include "foundation/Text.h"

#include <string_view>
#include <utility>
#include <vector>

namespace peer {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A control character a person cannot mean in kept text: C0 but tab and line breaks, DEL,
// C1, and the bidirectional embeddings, overrides and isolates that reorder what follows.
bool isControl(char32_t c) {
    if (c == '\t' || c == '\n' || c == '\r') return false;
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Why `text` is not text the peers keep ("not UTF-8", "holds a control character"), or null.
const char* flaw(std::string_view text) {
    if (!fd::isValidUtf8(text)) return "is not UTF-8 text";
    for (const char32_t c : fd::toCodePoints(text))
        if (isControl(c)) return "holds a control character";
    return nullptr;
}

// The first pair of `pairs` that is not kept text, as a reason naming `where`.
std::string unreadablePair(const Pairs& pairs, const char* where) {
    for (const auto& [name, value] : pairs) {
        if (const char* why = flaw(name)) return std::string("a name in the ") + where + " " + why;
        if (const char* why = flaw(value)) return std::string("the ") + where + "'s \"" + name + "\" " + why;
    }
    return {};
}

}  // namespace

std::string unreadableText(const HttpExchange& request, bool bodyIsBytes) {
    // Handlers read headers too (the host an address is made with, the cookie's ticket).
    for (const auto& [name, value] : request.headers) {
        if (const char* why = flaw(name)) return std::string("a header's name ") + why;
        if (const char* why = flaw(value)) return std::string("a header's value ") + why;
    }
    if (auto why = unreadablePair(request.queryPairs(), "query"); !why.empty()) return why;
    for (const auto& part : request.parts) {
        if (const char* why = flaw(part.name)) return std::string("a form field's name ") + why;
        if (const char* why = part.fileName.empty() ? flaw(part.content) : nullptr)
            return "the form field \"" + part.name + "\" " + why;
    }
    if (bodyIsBytes || request.body.empty()) return {};
    if (const char* why = flaw(request.body)) return std::string("the body ") + why;
    // Handlers read a form from any body they are sent.
    return unreadablePair(request.formPairs(), "form");
}

}  // namespace peer

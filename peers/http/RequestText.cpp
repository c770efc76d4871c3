#include "peers/http/RequestText.h"

#include "peers/http/HttpExchange.h"

#include "foundation/Text.h"

#include <utility>
#include <vector>

namespace peer {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The first pair of `pairs` that is not UTF-8, as a reason naming `where`.
std::string unreadablePair(const Pairs& pairs, const char* where) {
    for (const auto& [name, value] : pairs) {
        if (!fd::isValidUtf8(name)) return std::string("a name in the ") + where + " is not UTF-8 text";
        if (!fd::isValidUtf8(value)) return std::string("the ") + where + "'s \"" + name + "\" is not UTF-8 text";
    }
    return {};
}

}  // namespace

std::string unreadableText(const HttpExchange& request, bool bodyIsBytes) {
    // Handlers read headers too (the host an address is made with, the cookie's ticket).
    for (const auto& [name, value] : request.headers) {
        if (!fd::isValidUtf8(name)) return "a header's name is not UTF-8 text";
        if (!fd::isValidUtf8(value)) return "a header's value is not UTF-8 text";
    }
    if (auto why = unreadablePair(request.queryPairs(), "query"); !why.empty()) return why;
    for (const auto& part : request.parts) {
        if (!fd::isValidUtf8(part.name)) return "a form field's name is not UTF-8 text";
        if (part.fileName.empty() && !fd::isValidUtf8(part.content))
            return "the form field \"" + part.name + "\" is not UTF-8 text";
    }
    if (bodyIsBytes || request.body.empty()) return {};
    if (!fd::isValidUtf8(request.body)) return "the body is not UTF-8 text";
    // Handlers read a form from any body they are sent.
    return unreadablePair(request.formPairs(), "form");
}

}  // namespace peer

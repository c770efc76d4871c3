/*
 * Forwards hashing to IMUtility and ticket cutting to TicketCookie, handing an empty text back
 * unhashed.
 */
#include "account/XrUtility.h"

#include "base/IMUtility.h"
#include "net/TicketCookie.h"

std::string XrUtility::md5(const std::string& text) { return text.empty() ? text : IMUtility::md5(text); }

std::optional<std::string> XrUtility::parsePPUString(const std::string& setCookie) {
    return TicketCookie::parsePPUString(setCookie);
}

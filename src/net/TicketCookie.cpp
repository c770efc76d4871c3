/*
 * Cuts the ticket out of a Set-Cookie text and supplies its value to web views, only for ticket
 * hosts. The web cookie store receives the function webValueFor rather than a value, so each call
 * reads the ticket held at that moment.
 */
#include "net/TicketCookie.h"

#include "foundation/Text.h"
#include "net/ServiceHosts.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/WebCookieStore.h"

std::optional<std::string> TicketCookie::parsePPUString(const std::string& setCookie) {
    size_t start = setCookie.find("PPU=\"");
    if (start == std::string::npos) return std::nullopt;
    size_t end = setCookie.find(" Path=/", start);
    if (end == std::string::npos) return std::nullopt;
    // The separator before " Path=/" stays in the result: `PPU="abc"; Path=/` gives `PPU="abc";`.
    return setCookie.substr(start, end - start);
}

std::optional<std::string> TicketCookie::webValueFor(const std::string& url) {
    const auto& ticket = IMMemMgr::sharedInstance().userPPU;
    if (!ticket || !ServiceHosts::shared().isTicketHost(url)) return std::nullopt;
    // The user state holds `PPU="..."` with its closing ";".
    const std::string text = fd::trimCharacters(*ticket, " \t");
    const std::string prefix = std::string(kName) + "=";
    if (text.rfind(prefix, 0) != 0) return std::nullopt;
    // Drops the name and whatever follows the first ";", but keeps the quotes: `PPU="abc";` gives
    // `"abc"`. Without a ";" the rest of the text is taken.
    const std::string value = fd::trimCharacters(text.substr(prefix.size(), text.find(';') - prefix.size()), " \t");
    if (value.empty()) return std::nullopt;
    return value;
}

void TicketCookie::shareWithWebViews(bool share) {
    if (share)
        ui::WebCookieStore::shared().setAppCookie(kName, &TicketCookie::webValueFor);
    else
        ui::WebCookieStore::shared().setAppCookie("", nullptr);
}

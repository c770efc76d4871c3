#pragma once

#include <optional>
#include <string>

// The login ticket as it travels in a Set-Cookie text, and as the web pages carry it.
class TicketCookie {
public:
    static constexpr const char* kName = "PPU";
    // From the first `PPU="` up to, not including, the first " Path=/" after it; nullopt when
    // either piece is missing.
    static std::optional<std::string> parsePPUString(const std::string& setCookie);
    // The ticket cookie's value on a web request to the URL: the user state's ticket for a host
    // of the service (ServiceHosts::isTicketHost), none for another host or without a ticket.
    static std::optional<std::string> webValueFor(const std::string& url);
    // Makes the process's cookie store (every web view) carry the ticket so, or stop.
    static void shareWithWebViews(bool share);
};

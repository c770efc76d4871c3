/*
 * Cuts the PPU cookie out of Set-Cookie text, through one shared, stateless instance.
 */
#include "base/net/neighbours/IMLoginProxy.h"

IMLoginProxy& IMLoginProxy::shareInstance() {
    static IMLoginProxy proxy;
    return proxy;
}

std::optional<std::string> IMLoginProxy::parsePPUString(const std::string& setCookie) const {
    size_t start = setCookie.find("PPU=\"");
    if (start == std::string::npos) return std::nullopt;
    size_t end = setCookie.find(" Path=/", start);
    if (end == std::string::npos) return std::nullopt;
    // `a=1; PPU="x"; Path=/` gives `PPU="x";`, semicolon included.
    return setCookie.substr(start, end - start);
}

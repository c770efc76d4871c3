#pragma once

#include <optional>
#include <string>

// The least of the login proxy that the HTTP client needs: cutting the ticket out of a
// reply's Set-Cookie text. The account subsystem owns the rest of it.
class IMLoginProxy {
public:
    static IMLoginProxy& shareInstance();

    // From the first `PPU="` up to, not including, the first " Path=/" after it; nullopt
    // when either piece is missing.
    std::optional<std::string> parsePPUString(const std::string& setCookie) const;

private:
    IMLoginProxy() = default;
};

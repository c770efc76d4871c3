#pragma once

#include <string>
#include <string_view>

namespace fd {

// An http:// or https:// address with a host, and a port of 0 to 65535 when one is given; no
// blanks or control characters.
bool isServerAddress(std::string_view url);

// The origin of an http:// or https:// address, as the login ticket and the pages compare it:
// "scheme://host:port", scheme and host lower-cased (an IPv6 host in brackets), the scheme's own
// port when none is written; "" for another scheme, no host, or a port that is not 0 to 65535.
std::string webOrigin(std::string_view url);

// A host name: letters, digits, "-" and dots, labels of 1 to 63 characters that neither begin nor
// end with "-"; no scheme, port or path.
bool isHostName(std::string_view text);

}  // namespace fd

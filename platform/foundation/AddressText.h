#pragma once

#include <string_view>

namespace fd {

// An http:// or https:// address with a host, and a port of 0 to 65535 when one is given; no
// blanks or control characters.
bool isServerAddress(std::string_view url);

// A host name: letters, digits, "-" and dots, labels of 1 to 63 characters that neither begin nor
// end with "-"; no scheme, port or path.
bool isHostName(std::string_view text);

}  // namespace fd

#pragma once

#include "net/URLRequest.h"

#include <string>

// The head of an HTTP reply. Fields that came several times (Set-Cookie) read as one text,
// their values joined by ", ".
struct URLResponse {
    int statusCode = 0;
    std::string url;
    HTTPHeaderFields headers;

    std::optional<std::string> headerField(const std::string& name) const { return headers.value(name); }
    // The Content-Type without parameters, lower-cased; "" when absent.
    std::string mimeType() const;
};

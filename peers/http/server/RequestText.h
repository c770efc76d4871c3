#pragma once

#include <string>

namespace peer {

struct HttpExchange;

// Why a request's text cannot be read as the peers keep text (UTF-8 without control characters
// but tab and line breaks), or empty when it can:
// every name and value of the query, the body and the body read as a form (percent-decoded),
// and each multipart field but the files. `bodyIsBytes`: the body is an upload, not text.
std::string unreadableText(const HttpExchange& request, bool bodyIsBytes);

}  // namespace peer

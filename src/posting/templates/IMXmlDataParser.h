#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// Reads the text of a posting document: a resource shipped with the app ("<name>.xml") or,
// with the flag set, a local file URL. Blocks its caller.
class IMXmlDataParser {
public:
    fd::Value pareserObjects = fd::Value::array();
    fd::Value dataDict = fd::Value::object();
    std::string dataTmp;

    // Nothing when the source is missing, unreadable or (for a URL) not a "file:" address.
    std::optional<std::string> startParseIsWebXMLLink(const std::string& nameOrURL, bool isWebXMLLink) const;
};

// Sends one request and ignores its outcome.
class IMPublishWFServer {
public:
    void getWFServersURLParameters(const std::string& method, const std::string& url, const fd::Value& parameters);
};

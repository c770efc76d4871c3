/*
 * Loads the text of a posting document from the app bundle or from a local file URL, and
 * separately sends a request whose result nobody waits for. Both document sources end in the same
 * file reader, which reports every failure as an absent value.
 */
#include "posting/templates/IMXmlDataParser.h"

#include "posting/PostingRequest.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"

#include <fstream>
#include <sstream>

namespace {

// An existing but empty file yields an empty text, which callers can tell apart from a failed
// read.
std::optional<std::string> readFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

std::optional<std::string> IMXmlDataParser::startParseIsWebXMLLink(const std::string& nameOrURL,
                                                                   bool isWebXMLLink) const {
    if (!isWebXMLLink) {
        if (nameOrURL.empty()) return std::nullopt;
        return readFile(fd::Bundle::main().pathForResource(nameOrURL, "xml"));
    }
    // A blocking network read has no place on this platform's loop; only local files are read.
    const std::string scheme = "file://";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (nameOrURL.rfind(scheme, 0) != 0) {
        FD_LOG("not a local file address: %s", nameOrURL.c_str());
        return std::nullopt;
    }
    return readFile(nameOrURL.substr(scheme.size()));
}

void IMPublishWFServer::getWFServersURLParameters(const std::string& method, const std::string& url,
                                                   const fd::Value& parameters) {
    // The two null arguments take the place of the success and failure handlers.
    auto client = postingClient(url, parameters, KdHTTPClient::kJSON);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(method, nullptr, nullptr);
}

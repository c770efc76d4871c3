#pragma once

#include "net/URLRequest.h"
#include "foundation/ValueFwd.h"

#include <optional>
#include <string>

// How every HTTP request of the app is built from a method, a URL text and parameters.
class URLRequestBuilder {
public:
    static constexpr double kDefaultTimeout = 30;

    // GET: the parameters join the URL's query, each key and value percent-encoded on its own
    // (so "&" or "=" in a value cannot add a parameter). POST: a form body, keys sorted.
    // "userPPU", "tqsource" and "isvip" never travel as parameters: a non-empty ticket
    // becomes the Cookie field, and only for the service's own hosts. nullopt for an empty
    // method or URL, or a method other than GET and POST.
    static std::optional<URLRequest> imHttpRequestWithMethodURLParameters(const std::string& method,
                                                                          const std::string& url,
                                                                          const fd::Value& parameters);

    // A parameter value in its text form ("1" for true and 1, the text itself for a text).
    static std::string textForm(const fd::Value& value);
    // The form body of a parameter dictionary.
    static std::string formBody(const fd::Value& parameters);
    // The whole URL text escaped: letters, digits and !$&'()*+,-./:;=?@_~%#[] stay.
    static std::string escapeURLText(const std::string& url);
    // Whether the URL text parses and has a non-empty query.
    static bool urlHasQuery(const std::string& url);
};

/*
 * Builds a request in one pass: the ticket parameters are taken out of a copy, the rest goes into
 * the query or the form body, and the cookie is added once the final address is known and its host
 * can be checked. collectPairs flattens nested parameters for form bodies only; a GET writes each
 * top-level value through textForm, so a nested one travels as JSON text. Nothing is kept between
 * calls.
 */
#include "net/URLRequestBuilder.h"
#include "foundation/Value.h"

#include "net/UpperCase.h"
#include "net/ServiceHosts.h"
#include "foundation/PercentEscape.h"
#include "foundation/Url.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

const fd::PercentEscape::AllowedSet& componentSet() {
    static const auto set = fd::PercentEscape::AllowedSet::alphanumericsPlus("-._~");
    return set;
}

const fd::PercentEscape::AllowedSet& formKeySet() {
    static const auto set = fd::PercentEscape::AllowedSet::alphanumericsPlus("-._~[]");
    return set;
}

// Flattens a nested value depth first into pairs of key and leaf: a = {y: 1, x: [2, 3]} gives
// a[x][] = 2, a[x][] = 3, a[y] = 1. Empty objects and arrays give no pair. The pairs point into
// the caller's value, which must outlive them.
void collectPairs(const std::string& key, const fd::Value& value,
                  std::vector<std::pair<std::string, const fd::Value*>>& pairs) {
    if (value.is_object()) {
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        for (const auto& sub : keys) collectPairs(key + "[" + sub + "]", value.at(sub), pairs);
    } else if (value.is_array()) {
        for (const auto& element : value) collectPairs(key + "[]", element, pairs);
    } else {
        pairs.emplace_back(key, &value);
    }
}

}  // namespace

std::string URLRequestBuilder::textForm(const fd::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer()) return value.dump();
    if (value.is_number_float()) {
        char buffer[64];
        // Fifteen significant digits hide binary rounding: 0.1 prints as 0.1, and 2.0 as 2.
        std::snprintf(buffer, sizeof buffer, "%.15g", value.get<double>());
        return buffer;
    }
    if (value.is_null()) return "<null>";
    return fd::toJson(value);
}

std::string URLRequestBuilder::formBody(const fd::Value& parameters) {
    if (!parameters.is_object()) return {};
    std::vector<std::pair<std::string, const fd::Value*>> pairs;
    std::vector<std::string> keys;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) collectPairs(key, parameters.at(key), pairs);
    std::string body;
    for (const auto& [key, value] : pairs) {
        if (!body.empty()) body += "&";
        body += fd::PercentEscape::encode(key, formKeySet());
        // A null leaf is sent as its bare key without an equals sign, unlike in a GET, where
        // textForm writes it out.
        if (!value->is_null()) body += "=" + fd::PercentEscape::encode(textForm(*value), componentSet());
    }
    return body;
}

std::string URLRequestBuilder::escapeURLText(const std::string& url) {
    return fd::PercentEscape::encode(url, fd::PercentEscape::requestUrlAllowed());
}

bool URLRequestBuilder::urlHasQuery(const std::string& url) {
    auto parsed = fd::Url::parse(url);
    return parsed && parsed->hasNonEmptyQuery();
}

std::optional<URLRequest> URLRequestBuilder::imHttpRequestWithMethodURLParameters(const std::string& method,
                                                                                  const std::string& url,
                                                                                  const fd::Value& parameters) {
    if (method.empty() || url.empty()) return std::nullopt;
    fd::Value copy = parameters.is_object() ? parameters : fd::Value::object();
    // Removed from the copy only: the cookie below still reads them from parameters.
    for (const char* reserved : {"userPPU", "tqsource", "isvip"}) copy.erase(reserved);

    std::string verb = upper(method);
    URLRequest request;
    if (verb == "GET") {
        std::string text = url;
        // An address with a query has it continued with "&"; otherwise the first pair opens one
        // with "?" and the flag switches the following pairs to "&".
        bool hasQuery = urlHasQuery(url);
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            text += hasQuery ? "&" : "?";
            hasQuery = true;
            text += fd::PercentEscape::encode(it.key(), componentSet()) + "=" +
                    fd::PercentEscape::encode(textForm(it.value()), componentSet());
        }
        // The percent sign is among the characters escapeURLText keeps, so the escapes just made
        // are not escaped again: a%20b stays a%20b.
        request.url = escapeURLText(text);
    } else if (verb == "POST") {
        request.url = escapeURLText(url);
        request.httpBody = formBody(copy);
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    } else {
        return std::nullopt;
    }
    request.httpMethod = verb;
    request.timeoutInterval = kDefaultTimeout;

    const fd::Value* ticket = parameters.is_object() && parameters.contains("userPPU") ? &parameters.at("userPPU")
                                                                                        : nullptr;
    if (ticket && ticket->is_string() && !ticket->get<std::string>().empty() &&
        ServiceHosts::shared().isTicketHost(request.url)) {
        auto part = [&](const char* key) {
            // A missing value still leaves its name in the cookie, as in source=(null).
            return parameters.contains(key) ? textForm(parameters.at(key)) : std::string("(null)");
        };
        request.addValueForHTTPHeaderField(
            ticket->get<std::string>() + " source=" + part("tqsource") + "; isvip=" + part("isvip"), "Cookie");
    }
    request.addValueForHTTPHeaderField("gzip,defalte", "Accept-Encoding");
    return request;
}

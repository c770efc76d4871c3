#pragma once

#include "net/IMHTTPClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A client for the posting calls, with the common parameters; the request builder sends the
// login ticket as a cookie to the service's hosts only, never in the URL.
std::shared_ptr<IMHTTPClient> postingClient(const std::string& url, const fd::Value& parameters, unsigned dataType);

// GET of an XML document whose text goes to `receiver`; with a cache flag the reply cache is
// both used and filled as it says.
void postingGetXML(const std::string& url, std::optional<bool> cache, std::weak_ptr<IMXMLParserDelegate> receiver);

// GET of a JSON reply; the success block gets the reply (null when it was empty).
void postingGetJSON(const std::string& url, const fd::Value& parameters,
                    std::function<void(const fd::Value& reply)> success,
                    std::function<void(const HttpError& error)> failure);

/*
 * Sends the posting calls as GET requests over one shared way of making a client with the default
 * timeout. JSON replies come back through the caller's blocks, XML replies through a parser
 * delegate.
 */
#include "posting/PostingRequest.h"

std::shared_ptr<IMHTTPClient> postingClient(const std::string& url, const fd::Value& parameters, unsigned dataType) {
    return IMHTTPClient::initWithURLParametersTimeOutDataType(url, parameters, KdHTTPClient::kDefaultTimeout, dataType);
}

void postingGetJSON(const std::string& url, const fd::Value& parameters,
                    std::function<void(const fd::Value& reply)> success,
                    std::function<void(const HttpError& error)> failure) {
    auto client = postingClient(url, parameters, KdHTTPClient::kJSON);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [success](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply of any other kind still counts as success and arrives as a null value, so
            // the caller has to check what it got.
            if (success) success(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [failure](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            if (failure) failure(error);
        });
}

void postingGetXML(const std::string& url, std::optional<bool> cache, std::weak_ptr<IMXMLParserDelegate> receiver) {
    auto client = postingClient(url, nullptr, KdHTTPClient::kXML);
    // No flag leaves the client's own cache settings alone, which is not the same as false: that
    // switches both reading and saving off.
    if (cache) {
        client->isSaveCache = *cache;
        client->isUseCache = *cache;
    }
    client->imXMLParserDelegate = std::move(receiver);
    // No blocks are given, so the receiver set above is the caller's only way to the result. It is
    // held weakly and must be kept alive by its owner.
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure("GET", nullptr, nullptr);
}

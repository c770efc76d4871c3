/*
 * Sends one GET request for a position to the map host and hands the "result" dictionary, read
 * into a model, to the caller's block. The callbacks do not refer back to the proxy, so it may be
 * destroyed while the request is pending.
 */
#include "net/location/IMObtainGPSCityProxy.h"

#include "net/IMHTTPClient.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubPersonalizedProxy.h"

void IMObtainGPSCityProxy::obtainCityInfoByLocationRespBlock(const IMCoordinate& coordinate, CityListBlock block) {
    auto client = IMHTTPClient::initWithURL(IMPubPersonalizedProxy::cityLookupURL(coordinate));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // An empty std::function would throw when called, so a caller without a block is
            // skipped.
            if (!block) return;
            if (reply.isDictionary() && reply.json.contains("result") && reply.json.at("result").is_object()) {
                block(std::vector{IMPubAddressDataModelCoding::initWithDictionary(reply.json.at("result"))}, true);
                return;
            }
            block(std::nullopt, false);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(std::nullopt, false);
        });
}

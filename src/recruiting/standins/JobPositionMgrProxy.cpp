/*
 * Posts a position id to the share-information service and hands the outcome to the caller's
 * block.
 */
#include "recruiting/standins/JobPositionMgrProxy.h"

#include "base/net/IMHTTPClient.h"
#include "base/net/ServiceHosts.h"

void JobPositionMgrProxy::reqShareInfoReqBlock(const std::string& positionId, ReqBlock block) {
    const std::string url = ServiceHosts::shared().shareInfoHost() + kSharePath;
    fd::Value params{{"infoId", positionId}, {"callback", ""}, {"from", "dazizede"}};
    auto client = IMHTTPClient::initWithURLParameters(url, params);
    client->userInfo = fd::Value{{"url", url}};
    // Both handlers capture this one shared block, so whichever of them runs can call it.
    auto shared = std::make_shared<ReqBlock>(std::move(block));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [shared](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply of another kind than JSON still reports success, with a null value.
            if (*shared) (*shared)(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value(), true);
        },
        [shared](const KdHTTPClient::Operation& operation, const HttpError&, const std::any&) {
            if (!*shared) return;
            fd::Value body;
            // The operation can be null, so it is tested before its data is read; the body then
            // stays null.
            if (operation && !operation->responseData.empty()) {
                auto parsed = fd::parseJson(operation->responseData);
                body = parsed ? *parsed : fd::Value(operation->responseData);
            }
            (*shared)(body, false);
        });
}

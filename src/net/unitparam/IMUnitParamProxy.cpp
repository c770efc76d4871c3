/*
 * Asks the web API for a category's unit parameters and turns the reply into models for the
 * delegate. The request's callbacks hold only a weak reference to the delegate, so a listener that
 * has gone away is not called. A reply counts as a success when it is a dictionary with respCode 0
 * and a respData entry; anything else goes to the failure method.
 */
#include "net/unitparam/IMUnitParamProxy.h"

#include "net/ReplyNumbers.h"
#include "base/IMUtility.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/PercentEscape.h"

#include <cstdlib>

void IMUnitParamProxy::getUnitParamByCid(const std::string& categoryId) {
    if (IMUtility::stringIsNull(categoryId)) return;
    // The id is one query value: escaped, so it cannot add parameters or change the path.
    std::string id = fd::PercentEscape::encode(categoryId, fd::PercentEscape::unreserved());
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + "/comm/getunitparam?cateid=" + id);
    // Copied when the request is made: setting another delegate later does not redirect this
    // reply, and the callbacks do not need the proxy itself.
    auto weak = delegate;
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [weak](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto listener = weak.lock();
            if (!listener) return;
            const fd::Value& json = reply.json;
            // The order matters: each contains check comes before the at call that relies on it.
            bool ok = reply.isDictionary() && json.contains("respCode") && integerOf(json.at("respCode")) == 0 &&
                      json.contains("respData");
            if (!ok) {
                // The code can be 0 on failure too: {"respCode":0} without respData, or a reply
                // with no respCode, reports 0. A listener must not read 0 as success.
                int64_t code = reply.isDictionary() && json.contains("respCode") ? integerOf(json.at("respCode")) : 0;
                listener->unitparamRespFailedMessage(code, std::nullopt);
                return;
            }
            std::vector<std::shared_ptr<IMUnitParamModel>> models;
            const fd::Value& list = json.at("respData");
            // A respData that is not an array still counts as a success, with no models.
            if (list.is_array()) {
                for (const auto& element : list) {
                    fd::Value parsed;
                    // An element may be an object or a string holding JSON. Unparsable text and
                    // other types leave parsed null yet still add a model, so three elements give
                    // three models in the same positions.
                    if (element.is_string()) parsed = fd::parseJson(element.get<std::string>()).value_or(fd::Value());
                    else if (element.is_object()) parsed = element;
                    models.push_back(IMUnitParamModel::initWithDictionary(parsed));
                }
            }
            listener->unitParamRespSucceedMessage(models, std::nullopt);
        },
        [weak](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            if (auto listener = weak.lock()) listener->unitparamRespFailedMessage(error.code, std::nullopt);
        });
}

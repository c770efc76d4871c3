/*
 * Requests one page of phone looks and turns the reply into a success or a failure call on the
 * delegate. Both outcomes of the request end in parseJSONWith, so an error body that holds JSON is
 * read like any other reply. The delegate is held weakly and is not called once it is gone.
 */
#include "hub/phone/JobPhoneCallProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/IMHTTPRequestOperation.h"
#include "net/ServiceHosts.h"
#include "foundation/Log.h"

void JobPhoneCallProxy::getPhonesWithUIDPageNum(const std::string& uid, int32_t page) {
    fd::Value params{{"uid", uid}, {"p", std::to_string(page)}};
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + kPath, params);
    // The callbacks own the proxy: the requesting screen keeps no reference, so it would otherwise
    // be gone before the reply.
    auto self = shared_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [self](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            self->parseJSONWith(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [self](const KdHTTPClient::Operation& operation, const HttpError&, const std::any&) {
            auto body = operation ? fd::parseJson(operation->responseData) : std::nullopt;
            self->parseJSONWith(body ? *body : fd::Value());
        });
}

void JobPhoneCallProxy::parseJSONWith(const fd::Value& reply) {
    auto delegate = jobPhoneCallDelegate.lock();
    if (!delegate) return;
    const fd::Value code = reply.is_object() && reply.contains("respCode") ? reply.at("respCode") : fd::Value();
    // A missing or null code becomes "(null)", which takes the failure path.
    const std::string codeText = code.is_null() ? "(null)" : ValueReading::description(code);
    if (codeText != "0") {
        delegate->getRequestFiald("The error code is " + codeText);
        return;
    }
    const fd::Value data = reply.contains("respData") ? reply.at("respData") : fd::Value();
    // respData is JSON text inside the JSON reply and needs a second parse; an object placed there
    // directly counts as a failure.
    auto parsed = data.is_string() ? fd::parseJson(data.get<std::string>()) : std::nullopt;
    if (!parsed) {
        // A garbled page is a failure, not an empty one: the rows shown stay.
        delegate->getRequestFiald("The reply data is not JSON");
        return;
    }
    const fd::Value result = parsed->is_object() && parsed->contains("result") ? parsed->at("result") : fd::Value();
    delegate->getRequestSuccess(result.is_array() && !result.empty() ? result : fd::Value::array());
}

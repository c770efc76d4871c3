/*
 * Fetches the logged-in employer's profile and hands it to the delegate. reqGetCompanyInfo sends
 * the request, and both its outcomes run through one closure, where companyFromReply decides
 * between the success and the fail call.
 */
#include "recruiting/company/JobCompanyProxy.h"

#include "recruiting/company/IMCompanyModel.h"

#include "base/ValueReading.h"
#include "base/net/IMHTTPClient.h"
#include "base/net/IMHTTPRequestOperation.h"
#include "base/net/ServiceHosts.h"
#include "foundation/Value.h"

std::shared_ptr<IMCompanyModel> JobCompanyProxy::companyFromReply(const fd::Value& reply) {
    if (!reply.is_object() || !reply.contains("respCode") || reply.at("respCode").is_null()) return nullptr;
    if (ValueReading::description(reply.at("respCode")) != "0") return nullptr;
    const fd::Value data = reply.contains("respData") ? reply.at("respData") : fd::Value();
    std::optional<fd::Value> parsed;
    // The inner reply may be JSON text or already an object; other kinds, and text that does not
    // parse, end in nullptr.
    if (data.is_string()) parsed = fd::parseJson(data.get<std::string>());
    else if (data.is_object()) parsed = data;
    if (!parsed || !parsed->is_object() || !parsed->contains("resultcode")) return nullptr;
    const auto& code = parsed->at("resultcode");
    if (code.is_null() || ValueReading::longLongValue(code) != 0) return nullptr;
    const fd::Value result = parsed->contains("result") ? parsed->at("result") : fd::Value();
    if (!result.is_object()) return nullptr;
    auto company = IMBaseObjectModel::initWithDictionary<IMCompanyModel>(result);
    // The reply's key has no underscore while the model's table lists type_id, so this field is
    // copied by hand.
    if (result.contains("typeid") && !result.at("typeid").is_null())
        company->type_id = ValueReading::description(result.at("typeid"));
    return company;
}

void JobCompanyProxy::reqGetCompanyInfo() {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + kCompanyInfoPath,
                                                      fd::Value::object());
    std::weak_ptr<JobCompanyProxy> weak = shared_from_this();
    // Proxy and delegate are looked up only when the reply arrives, so the request keeps neither
    // alive.
    auto finish = [weak](const fd::Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        auto delegate = self->delegate.lock();
        if (!delegate) return;
        if (auto company = companyFromReply(reply)) delegate->reqCompanyGetSuccess(company);
        else delegate->reqCompanyGetFail(nullptr);
    };
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [finish](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply that is not JSON becomes a null value, which companyFromReply turns down.
            finish(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [finish](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { finish(fd::Value()); });
}

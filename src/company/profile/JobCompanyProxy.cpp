/*
 * Sends the company profile and option list requests and turns each reply into one delegate call.
 * A request goes through send(), which guards the lifetimes of proxy and delegate; its finish
 * callback then opens the reply's outer envelope with innerReply() and checks the inner
 * "resultcode" before it reports success or failure. The profile parser and the parameter builder
 * are static and need no network. The proxy must be owned by a shared pointer before a request is
 * made, because the requests call shared_from_this().
 */
#include "company/profile/JobCompanyProxy.h"

#include "company/profile/IMCompanyModel.h"
#include "settings/options/IMSettingOptionItem.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/IMHTTPRequestOperation.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "services/DeviceIdentifier.h"

#include <cstdio>
#include <functional>

namespace {

// "respCode" 0 (a missing one reads as 0) and a "respData": the inner reply parsed (null when it
// is not JSON); nullopt when the envelope is refused.
std::optional<fd::Value> innerReply(const fd::Value& reply) {
    if (!reply.is_object()) return std::nullopt;
    auto code = reply.find("respCode");
    // A null code is let through just like a missing one.
    if (code != reply.end() && !code->is_null() && ValueReading::longLongValue(*code) != 0) return std::nullopt;
    auto data = reply.find("respData");
    if (data == reply.end() || data->is_null()) return std::nullopt;
    // The inner reply may come as an object or as a string holding JSON; both end up as a parsed
    // value.
    if (data->is_object()) return *data;
    if (data->is_string()) return fd::parseJson(data->get<std::string>()).value_or(fd::Value());
    // Any other kind gives a null value rather than nullopt. companyFromReply() refuses it, while
    // resultCodeOf() reads it as 0.
    return fd::Value();
}

// An inner reply's "resultcode"; a reply that is no object, or has none, reads as 0.
int64_t resultCodeOf(const fd::Value& inner) {
    if (!inner.is_object() || !inner.contains("resultcode")) return 0;
    return ValueReading::longLongValue(inner.at("resultcode"));
}

bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

// Fixed notation with six decimals, so 39.9 becomes "39.900000" and no exponent appears.
std::string sixPlaces(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

using Finish = std::function<void(JobCompanyDelegate& delegate, const std::optional<fd::Value>& reply,
                                  const HttpError* error)>;

// Runs the request and hands the outcome to `finish` while the proxy and its delegate live.
void send(const std::shared_ptr<JobCompanyProxy>& proxy, const std::string& method, const std::string& path,
          const fd::Value& parameters, Finish finish) {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + path, parameters);
    // Held weakly so that a pending request does not keep the proxy alive after its screen is
    // gone.
    std::weak_ptr<JobCompanyProxy> weak = proxy;
    auto deliver = [weak, finish](const std::optional<fd::Value>& reply, const HttpError* error) {
        auto self = weak.lock();
        if (!self) return;
        // The delegate is looked up when the reply arrives, not when the request starts, so
        // replacing it in between redirects the result. The lock also keeps it alive while finish
        // runs.
        if (auto delegate = self->delegate.lock()) finish(*delegate, reply, error);
    };
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [deliver](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply that is not JSON is passed on as a null value. innerReply() refuses it, so
            // it ends as an ordinary failure without an HttpError.
            deliver(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value(), nullptr);
        },
        [deliver](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            // The pointer is used only during this call; finish must not store it.
            deliver(std::nullopt, &error);
        });
}

std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

}  // namespace

std::shared_ptr<IMCompanyModel> JobCompanyProxy::companyFromReply(const fd::Value& reply) {
    // Stricter than resultCodeOf(): here a missing or null "resultcode" is a failure, so a profile
    // is built only from an explicit 0.
    auto inner = innerReply(reply);
    if (!inner || !inner->is_object() || !inner->contains("resultcode") || inner->at("resultcode").is_null())
        return nullptr;
    if (ValueReading::longLongValue(inner->at("resultcode")) != 0) return nullptr;
    const fd::Value result = inner->contains("result") ? inner->at("result") : fd::Value();
    auto company = IMBaseObjectModel::initWithDictionary<IMCompanyModel>(result);
    // The type id is "typeid" alone: a "type_id" the dictionary filled does not count.
    company->type_id.reset();
    // When "typeid" is missing or null, type_id stays unset, and updateParameters() then leaves
    // the type out.
    if (result.is_object() && result.contains("typeid") && !result.at("typeid").is_null())
        company->type_id = ValueReading::description(result.at("typeid"));
    return company;
}

fd::Value JobCompanyProxy::updateParameters(const IMCompanyModel& c) {
    fd::Value p = fd::Value::object();
    // Skips unset and empty texts alike, so clearing one of these fields does not send an empty
    // value.
    auto put = [&p](const char* key, const std::optional<std::string>& value) {
        if (nonEmpty(value)) p[key] = *value;
    };
    put("typeid", c.type_id);
    // The request's keys differ from the reply's in places: industryid goes out as "entTrade",
    // propertyid as "entType" and plocalid as "localid".
    put("entTrade", c.industryid);
    put("entType", c.propertyid);
    put("sizeid", c.sizeid);
    put("welfareid", c.welfareid);
    // Sent whenever it is set, including 0.
    if (c.identical) p["identical"] = *c.identical;
    put("summary", c.summary);
    put("address", c.address);
    put("cityid", c.cityid);
    put("localid", c.plocalid);
    put("sqid", c.sqid);
    // Zero and negative coordinates are left out, as is an unset one; each of the two is tested on
    // its own.
    if (c.latitude && *c.latitude > 0) p["latitude"] = sixPlaces(*c.latitude);
    if (c.longitude && *c.longitude > 0) p["longitude"] = sixPlaces(*c.longitude);
    // Unlike the texts above, an empty photo list is sent, which lets the server tell "no photos"
    // from "not given". Only an unset one is left out.
    if (c.urls) p["urls"] = *c.urls;
    put("contast", c.contast);
    put("phone", c.phone);
    p["appmac"] = fd::DeviceIdentifier::value();
    return p;
}

void JobCompanyProxy::reqGetCompanyInfo() {
    send(shared_from_this(), "GET", kCompanyInfoPath, fd::Value::object(),
         [](JobCompanyDelegate& delegate, const std::optional<fd::Value>& reply, const HttpError*) {
             // A transport error, a refused envelope and a non-zero result code all end in the
             // same failure call.
             if (auto company = reply ? companyFromReply(*reply) : nullptr) delegate.reqCompanyGetSuccess(company);
             else delegate.reqCompanyGetFail(nullptr);
         });
}

void JobCompanyProxy::reqUpdateCompanyInfo(const IMCompanyModel& company) {
    send(shared_from_this(), "POST", kCompanyUpdatePath, updateParameters(company),
         [](JobCompanyDelegate& delegate, const std::optional<fd::Value>& reply, const HttpError* error) {
             if (error) {
                 // The error's own message is preferred if it is a non-empty string; otherwise the
                 // user sees the localized general text.
                 auto message = error->userInfo.find("error_message");
                 if (message != error->userInfo.end() && message->is_string() && !message->get<std::string>().empty())
                     return delegate.reqCompanyUpdateError(false, *message);
                 return delegate.reqCompanyUpdateError(false, text("company_update_error"));
             }
             auto inner = reply ? innerReply(*reply) : std::nullopt;
             // Here a missing "resultcode" counts as 0, so an accepted envelope without one is
             // reported as success.
             if (!inner || resultCodeOf(*inner) != 0)
                 return delegate.reqCompanyUpdateError(false, text("company_update_error"));
             const bool hasResult = inner->is_object() && inner->contains("result");
             delegate.reqCompanyUpdateError(true, hasResult ? inner->at("result") : fd::Value());
         });
}

void JobCompanyProxy::reqCompanyCommonWithCmd(const std::string& command) {
    // The command is appended to the path unchanged: "getwelfare" requests
    // "/doduzor/forwarding/getwelfare".
    send(shared_from_this(), "GET", kCommandPath + command, fd::Value::object(),
         [](JobCompanyDelegate& delegate, const std::optional<fd::Value>& reply, const HttpError*) {
             auto inner = reply ? innerReply(*reply) : std::nullopt;
             if (!inner || resultCodeOf(*inner) != 0) return delegate.reqCompanyFail(text("company_error"));
             JobCompanyOptions list;
             const fd::Value result =
                 inner->is_object() && inner->contains("result") ? inner->at("result") : fd::Value();
             // A result that is missing or not an array still counts as success and delivers an
             // empty list.
             if (result.is_array()) {
                 for (const auto& element : result) {
                     auto item = std::make_shared<IMSettingOptionItem>();
                     // Two element shapes are accepted: "id" with "name", and "welfareid" with
                     // "welfarestring". A usable "id" decides for the first, so the welfare keys
                     // are not looked at then.
                     if (element.is_object() && element.contains("id") && !element.at("id").is_null()) {
                         item->optionId = ValueReading::description(element.at("id"));
                         if (element.contains("name") && !element.at("name").is_null())
                             item->optionName = ValueReading::description(element.at("name"));
                     } else if (element.is_object()) {
                         const fd::Value id = element.contains("welfareid") ? element.at("welfareid") : fd::Value();
                         item->optionId = std::to_string(ValueReading::longLongValue(id));
                         if (element.contains("welfarestring") && !element.at("welfarestring").is_null())
                             item->optionName = ValueReading::description(element.at("welfarestring"));
                     }
                     // One item is added per element, so positions in the list match those in the
                     // reply.
                     list.push_back(item);
                 }
             }
             delegate.reqCompanySuccessWithSortFlag(list, false);
         });
}

/*
 * Fetches the recruiting dictionaries for salary, experience, education and age. The public
 * methods differ only in their path; one helper sends the GET, checks the reply and unpacks the
 * list. The helper holds no state, and the callback travels inside the two reply handlers.
 */
#include "base/net/location/IMPubPersonalizedProxy.h"

#include "base/ValueReading.h"
#include "base/net/IMHTTPClient.h"
#include "base/net/ServiceHosts.h"
#include "foundation/Value.h"

namespace {

void obtainList(const std::string& path, IMPubPersonalizedProxy::ListBlock block) {
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + path);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (!block) return;
            // A reply that is no dictionary fails too, so a waiting loading view always goes.
            const fd::Value& json = reply.json;
            // The order matters: contains() and at() are reached only once the reply is known to
            // be a dictionary that has the key.
            if (!reply.isDictionary() || !json.contains("respCode") || ValueReading::intValue(json.at("respCode")) != 0) {
                block({}, false);
                return;
            }
            std::vector<fd::Value> entries;
            auto found = json.find("respData");
            // A missing "respData" becomes a default value, which fails the object test below, so
            // the caller gets an empty list with true.
            fd::Value data = found == json.end() ? fd::Value() : *found;
            // Some dictionaries come as the JSON text of the same object.
            if (data.is_string()) data = fd::parseJson(data.get<std::string>()).value_or(fd::Value());
            if (data.is_object() && data.contains("result") && data.at("result").is_array())
                for (const auto& entry : data.at("result")) entries.push_back(entry);
            block(entries, true);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block({}, false);
        });
}

}  // namespace

void IMPubPersonalizedProxy::obtainSalaryLevelsWithRespBlock(ListBlock block) {
    obtainList("/doduzor/forwarding/getsalarylevels", std::move(block));
}

void IMPubPersonalizedProxy::obtainExperienceWithRespBlock(ListBlock block) {
    obtainList("/doduzor/forwarding/postwordexperlist", std::move(block));
}

void IMPubPersonalizedProxy::obtainEducationWithRespBlock(ListBlock block) {
    obtainList("/doduzor/forwarding/postedulist", std::move(block));
}

void IMPubPersonalizedProxy::obtainAgeWithRespBlock(ListBlock block) {
    obtainList("/doduzor/forwarding/agelist", std::move(block));
}

/*
 * Fetches the recruiting dictionaries and looks up cities by position. A dictionary call runs
 * through obtainList and getDictionary, resultEntries checks and unpacks the reply, and the
 * entries become models for the caller's block. The all-cities call skips obtainList, because its
 * entries go into the shared grouping. The position lookup goes to the map host, whose reply is
 * read for a top-level "result" without a respCode check. Callbacks hold the block or the
 * grouping, not the proxy, so a reply may come after the proxy is gone.
 */
#include "net/location/IMPubPersonalizedProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "foundation/Text.h"
#include "foundation/Value.h"

#include <cstdio>

namespace {

// The "result" entries of a delivered reply (possibly none); nullopt for a refused one.
std::optional<fd::Value> resultEntries(const IMHTTPReply& reply) {
    const fd::Value& json = reply.json;
    // A reply that is no dictionary fails too, so a waiting loading view always goes.
    if (!reply.isDictionary() || !json.contains("respCode") || ValueReading::intValue(json.at("respCode")) != 0)
        return std::nullopt;
    // respData may be a dictionary, a list holding one, or JSON text, and convertToDic levels
    // these forms: [{"result": [a, b]}] gives a and b. A missing key goes through as null and ends
    // as an empty list.
    auto found = json.find("respData");
    fd::Value data = IMPubPersonalizedProxy::convertToDic(found == json.end() ? fd::Value() : *found);
    if (data.is_object() && data.contains("result") && data.at("result").is_array()) return data.at("result");
    // An accepted reply without a usable "result" counts as success with no entries, unlike the
    // nullopt of a refusal.
    return fd::Value::array();
}

// Calls done with nullopt both for a failed request and for a refused reply, so callers see one
// kind of failure. done must not be empty, as it is called unchecked.
void getDictionary(const std::string& path, const fd::Value& parameters,
                   std::function<void(const std::optional<fd::Value>& entries)> done) {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + path, parameters);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [done](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) { done(resultEntries(reply)); },
        [done](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { done(std::nullopt); });
}

// The block is tested when the reply comes, so the request goes out even without one. On success
// the list has one model per entry, in the reply's order.
template <class Model>
void obtainList(const std::string& path, const fd::Value& parameters, IMPubPersonalizedProxy::ListBlock<Model> block) {
    getDictionary(path, parameters, [block](const std::optional<fd::Value>& entries) {
        if (!block) return;
        std::vector<std::shared_ptr<Model>> list;
        if (!entries) return block(list, false);
        list.reserve(entries->size());
        for (const auto& entry : *entries) list.push_back(IMBaseObjectModel::initWithDictionary<Model>(entry));
        block(list, true);
    });
}

// Leaves "cid" out for an empty id, whereas obtainAreaListByCidRespBlock sends it empty.
fd::Value cidParameter(const std::string& id) {
    fd::Value parameters = fd::Value::object();
    if (!id.empty()) parameters["cid"] = id;
    return parameters;
}

}  // namespace

IMPubPersonalizedProxy::IMPubPersonalizedProxy() : grouping_(std::make_shared<CityGrouping>()) {}

void IMPubPersonalizedProxy::obtainSalaryLevelsWithRespBlock(ListBlock<IMPubSalaryLevelsDataModel> block) {
    obtainList("/doduzor/forwarding/getsalarylevels", fd::Value::object(), std::move(block));
}

// Trades come from getjobtypelist; the similar getjobtype serves the job type tree.
void IMPubPersonalizedProxy::obtainTradeWithRespBlock(ListBlock<JobBaseKeyValueModel> block) {
    obtainList("/doduzor/forwarding/getjobtypelist", fd::Value::object(), std::move(block));
}

void IMPubPersonalizedProxy::obtainJobTypeWithIdRespBlock(const std::string& jobTypeId,
                                                          ListBlock<IMPubJobTypeDataModel> block) {
    obtainList("/doduzor/forwarding/getjobtype", cidParameter(jobTypeId), std::move(block));
}

void IMPubPersonalizedProxy::obtainWelfareWithRespBlock(ListBlock<IMPubWelfareDataModel> block) {
    obtainList("/doduzor/forwarding/getwelfare", fd::Value::object(), std::move(block));
}

// Sent as GET like the others, though the path says post.
void IMPubPersonalizedProxy::obtainExperienceWithRespBlock(ListBlock<IMPubExperienceDataModel> block) {
    obtainList("/doduzor/forwarding/postwordexperlist", fd::Value::object(), std::move(block));
}

void IMPubPersonalizedProxy::obtainEducationWithRespBlock(ListBlock<IMPubEducationDataModel> block) {
    obtainList("/doduzor/forwarding/postedulist", fd::Value::object(), std::move(block));
}

void IMPubPersonalizedProxy::obtainAgeWithRespBlock(ListBlock<IMPubAgeDataModel> block) {
    obtainList("/doduzor/forwarding/agelist", fd::Value::object(), std::move(block));
}

void IMPubPersonalizedProxy::obtainAreaListByCidRespBlock(const std::string& cityId, ListBlock<IMPubAreaDataModel> block) {
    // The city id always goes, even empty: the server answers that as it sees fit.
    fd::Value parameters = fd::Value::object();
    parameters["cid"] = cityId;
    obtainList("/doduzor/forwarding/targetarea", parameters, std::move(block));
}

void IMPubPersonalizedProxy::obtainCityListWithBlock(CityListBlock block) {
    // Copying the shared_ptr keeps the grouping alive for a reply that outlasts the proxy;
    // capturing this instead would leave a dangling pointer.
    auto grouping = grouping_;
    getDictionary("/doduzor/forwarding/allcities", fd::Value::object(),
                  [grouping, block](const std::optional<fd::Value>& entries) {
                      // A failure answers a fresh empty grouping; cities gathered earlier stay in
                      // grouping_ and can still be read through cityDicSortByPinyin.
                      if (!entries) {
                          if (block) block(CityGrouping(), false);
                          return;
                      }
                      // Nothing is cleared or compared first, so a second successful call that
                      // brings the same 300 cities leaves 600 in the grouping.
                      for (const auto& entry : *entries)
                          addCity(*grouping, IMBaseObjectModel::initWithDictionary<IMPubCityDataModel>(entry));
                      if (block) block(*grouping, true);
                  });
}

void IMPubPersonalizedProxy::addCityDataByPinyin(const std::shared_ptr<IMPubCityDataModel>& city) {
    addCity(*grouping_, city);
}

void IMPubPersonalizedProxy::addCity(CityGrouping& grouping, const std::shared_ptr<IMPubCityDataModel>& city) {
    if (!city) return;
    const std::string py = city->py.value_or("");
    // A city without a pinyin goes under "#" rather than failing the whole list.
    const std::string letter = py.empty() ? "#" : fd::toUpper(fd::utf16Substring(py, 0, 1));
    // The index operator creates a letter's list on first use: "beijing" and "Baoding" both land
    // under "B". The map sorts its keys, so "#" comes before "A".
    grouping[letter].push_back(city);
}

// Just one level is unwrapped: a list whose first element is JSON text gives that text, not the
// parsed dictionary.
fd::Value IMPubPersonalizedProxy::convertToDic(const fd::Value& data) {
    if (data.is_array()) return data.empty() ? fd::Value() : data.front();
    if (data.is_object()) return data;
    if (data.is_string()) return fd::parseJson(data.get<std::string>()).value_or(fd::Value());
    return fd::Value();
}

std::string IMPubPersonalizedProxy::cityLookupURL(const IMCoordinate& coordinate) {
    char path[128];
    // Longitude 116.4 and latitude 39.9 give /api/map/zbForTess/116.400000/39.900000/. Coordinates
    // within the usual degree ranges need at most 42 characters, well inside the buffer, and
    // snprintf cuts off anything longer instead of overrunning it.
    std::snprintf(path, sizeof path, "/api/map/zbForTess/%f/%f/", coordinate.longitude, coordinate.latitude);
    return ServiceHosts::shared().mapHost() + path;
}

void IMPubPersonalizedProxy::obtainCityInfoByLocationRespBlock(const IMCoordinate& coordinate, CityBlock block) {
    auto client = IMHTTPClient::initWithURL(cityLookupURL(coordinate));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (!block) return;
            if (!reply.isDictionary() || !reply.json.contains("result") || !reply.json.at("result").is_object()) {
                block(nullptr, false);
                return;
            }
            auto model = IMPubAddressDataModelCoding::initWithDictionary(reply.json.at("result"));
            // Id, pinyin and name are copied together, so they describe one place even if the
            // reply had an area name without an id.
            if (!model->areaId || model->areaId->empty()) {
                model->areaId = model->cityId;
                model->areaPinyin = model->cityPinyin;
                model->areaName = model->cityName;
            }
            // Has to follow the area step: with just a city id of "7", the area becomes "7" first
            // and the district then takes it from there.
            if (!model->bussId || model->bussId->empty()) {
                model->bussId = model->areaId;
                model->bussPinyin = model->areaPinyin;
                model->bussName = model->areaName;
            }
            block(model, true);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(nullptr, false);
        });
}

/*
 * Turns a coordinate into the city it lies in. The coordinate is formatted into a GET path on the
 * map host, the reply's "result" object is decoded into an address model, and gaps in the model
 * are filled before the callback gets it.
 */
#include "base/net/location/IMPubPersonalizedProxy.h"

#include "base/net/IMHTTPClient.h"
#include "base/net/ServiceHosts.h"
#include "base/net/location/IMPubAddressDataModelCoding.h"

#include <cstdio>

std::string IMPubPersonalizedProxy::cityLookupURL(const IMCoordinate& coordinate) {
    char path[128];
    // Longitude 116.4 and latitude 39.9 give "/api/map/zbForTess/116.400000/39.900000/".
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
            if (!model->areaId || model->areaId->empty()) {
                model->areaId = model->cityId;
                model->areaPinyin = model->cityPinyin;
                model->areaName = model->cityName;
            }
            // This runs after the area step because it copies what that step may just have filled:
            // a reply with only a city ends with the city's id, pinyin and name at all three
            // levels.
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

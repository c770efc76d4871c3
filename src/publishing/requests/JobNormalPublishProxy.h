#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobPubReqDataModel;

// Publishes or modifies a vacancy (publish host, "/tessel/categorypublish" and
// "/tessel/commonmodify") and matches a typed job name to a category (web API host,
// "/doduzor/forwarding/matchjob"). Holds no state; each block is called once on the main
// thread (a match reply that is no dictionary calls none).
class JobNormalPublishProxy : public std::enable_shared_from_this<JobNormalPublishProxy> {
public:
    // result: the reply's "result" (any kind), or a text on failures without a reply;
    // message: the text to show (none when a match reply's data could not be read).
    using RespBlock = std::function<void(const fd::Value& result, const std::optional<std::string>& message, bool success)>;

    static constexpr const char* kPublishPath = "/tessel/categorypublish";
    static constexpr const char* kModifyPath = "/tessel/commonmodify";
    static constexpr const char* kMatchPath = "/doduzor/forwarding/matchjob";
    static constexpr int64_t kPostSourceID = 29000014;
    static constexpr const char* kNetworkFailText = "网络不给力，请稍后重试";

    // Dictionary road: the entries (escaped "jobcontent", "source", "PostSourceID", "appmac")
    // are added to `data` itself, which must be a dictionary.
    void publishJobWithReqDataRespBlock(fd::Value& data, RespBlock block);
    void modifyJobWithReqDataRespBlock(fd::Value& data, RespBlock block);
    void pubOrModifyJobWithReqDataRespBlockBModify(fd::Value& data, RespBlock block, bool bModify);

    // Record road: escapes the record's jobcontent and fills its district and business area.
    void publishJobWithReqModelRespBlock(JobPubReqDataModel& model, RespBlock block);
    void modifyJobWithReqModelRespBlock(JobPubReqDataModel& model, RespBlock block);
    void pubOrModifyJobWithReqModelRespBlockBModify(JobPubReqDataModel& model, RespBlock block, bool bModify);

    // "cityid" is "1" without a city.
    void pubJobTypeWithJobNameWithCityIdResqBlock(const std::string& jobName, const std::optional<std::string>& cityId,
                                                  RespBlock block);

    // An array's first element, a dictionary itself, a JSON text's value; null for anything else.
    static fd::Value convertToDic(const fd::Value& value);

    // The record road's parameters (changes the record as the road does).
    static fd::Value reqParametersFromModel(JobPubReqDataModel& model);
    // "source" (6 for a member), "PostSourceID" and "appmac", set into `params`.
    static void addPublishSource(fd::Value& params);
};

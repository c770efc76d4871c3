#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <memory>

class JobSeekerListReply;

// Turns the job-seeker lists' replies into models. Tags: 101 hot positions, 102 experience,
// 103 education, 104 ages, 105 resumes, 106 groups, 107 the employer's positions.
class JobParseDataToModel {
public:
    static JobParseDataToModel& shareInstance();

    // The reply container, or nothing (no dictionary, an unknown tag, a "respData" that gives
    // no dictionary). A non-zero "respCode" shows "errMsg" first and parsing goes on.
    std::shared_ptr<JobSeekerListReply> parseDataToModelWithReqCode(const fd::Value& reply, int tag);
    void dealWithCodeAndDic(int64_t code, const fd::Value& reply);

    // "respData" read as the JSON text of a dictionary; null when it is not one.
    static fd::Value respDataDictionary(const fd::Value& reply);
};

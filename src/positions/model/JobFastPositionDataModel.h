#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// One of the employer's fast-hire positions, filled by field name from a "jobs" element of the
// fast-hire position list.
class JobFastPositionDataModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> unreadnum;  // candidates not yet looked at
    std::optional<std::string> cateid, consumenum, leftnum, updatetime, joburl;
    std::optional<std::string> jobstateid;  // the detail loads the page only for 1
    std::optional<std::string> workplace, totalnum, jobid, sal, jobinfo, jobtitle, jobstate, workyear;
    std::optional<int64_t> jobtype;  // any value reads "全职"
    std::optional<std::string> kfphone;
    std::optional<int64_t> leftdays;  // days of service left; 0 disables "修改"

protected:
    void declareFields(Fields& f) const override;
};

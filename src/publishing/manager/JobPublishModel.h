#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// One entry of the publishing job list: a published position of the account, or the
// other-position row (jobid "0"), or the job picked by name on the job-name screen.
class JobPublishModel : public IMBaseObjectModel {
public:
    static constexpr const char* kOtherPositionId = "0";

    std::optional<std::string> jobid, jobtitle, jobinfo;
    bool isSelect = false;
    std::optional<std::string> salid, sal;

protected:
    void declareFields(Fields& f) const override;
};

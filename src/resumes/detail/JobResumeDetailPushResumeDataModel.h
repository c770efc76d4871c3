#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// The server's answer to a job-list or push request about one resume: what to do next
// (`code`), the jobs to choose from, an alert's texts and the free invitations left.
class JobResumeDetailPushResumeDataModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> code;
    fd::Value jobs;  // job dictionaries ("jobname", "jobid", "jobtype")
    std::optional<std::string> title, content;
    std::optional<int64_t> leftnum, usednum;
    fd::Value otherdatas;  // resume dictionaries

protected:
    void declareFields(Fields& f) const override;
};

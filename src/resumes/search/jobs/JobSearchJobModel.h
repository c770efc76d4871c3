#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One row of the job choice panel: one of the employer's jobs, or (made with make_shared) the
// row that leads to publishing a new job.
class JobSearchJobModel : public IMBaseObjectModel {
public:
    std::optional<std::string> jobname;
    std::optional<int64_t> jobid;  // sent as "infoid" when the job is pushed
    std::optional<int64_t> jobtype;
    bool isSelected = false;
    bool isCanSelected = false;

    // A row from one of the server's job dictionaries ("jobname", "jobid", "jobtype").
    static std::shared_ptr<JobSearchJobModel> initWithDictionary(const fd::Value& dictionary) {
        return IMBaseObjectModel::initWithDictionary<JobSearchJobModel>(dictionary);
    }

protected:
    void declareFields(Fields& f) const override {
        f("jobname", &JobSearchJobModel::jobname);
        f("jobid", &JobSearchJobModel::jobid);
        f("jobtype", &JobSearchJobModel::jobtype);
        f("isSelected", &JobSearchJobModel::isSelected);
        f("isCanSelected", &JobSearchJobModel::isCanSelected);
    }
};

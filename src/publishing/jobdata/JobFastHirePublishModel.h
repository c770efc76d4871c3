#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// A position published with fast-hire: its fields, in this order, are the publish request's
// parameters; a text left unset is not sent, the numbers always are.
class JobFastHirePublishModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> uid;
    int sourcetype = 0;  // the fast-hire form sends 2
    int jobid = 0;
    std::optional<std::string> jobtitle;
    std::optional<std::string> jobinfo;
    std::optional<std::string> salid;
    std::optional<std::string> welfareid;  // ids joined by "|"
    int ordernumber = 0;                   // interviews asked for, 1 to 20
    std::optional<std::string> questions;

protected:
    void declareFields(Fields& f) const override {
        f("uid", &JobFastHirePublishModel::uid);
        f("sourcetype", &JobFastHirePublishModel::sourcetype);
        f("jobid", &JobFastHirePublishModel::jobid);
        f("jobtitle", &JobFastHirePublishModel::jobtitle);
        f("jobinfo", &JobFastHirePublishModel::jobinfo);
        f("salid", &JobFastHirePublishModel::salid);
        f("welfareid", &JobFastHirePublishModel::welfareid);
        f("ordernumber", &JobFastHirePublishModel::ordernumber);
        f("questions", &JobFastHirePublishModel::questions);
    }
};

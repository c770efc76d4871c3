#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// A position of the employer, as far as a conversation's job card needs it (position
// management brings the whole record).
class JobPositionDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> jobtitle, updatetime, cityname;
    std::optional<int64_t> jobtype;
    std::optional<std::string> years, sal, companyname, jobid, joburl;

protected:
    void declareFields(Fields& f) const override;
};

#pragma once

#include "base/IMBaseObjectModel.h"
#include "foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class JobResumeModel;

// The fast-hire interview invitation: the place and contact from the company profile, the
// position and interview record from the candidate.
class JobInviteInterviewModel : public IMBaseObjectModel {
public:
    std::optional<std::string> cityid, localid, longitude, latitude, localname, sqid, sqname, phone, cityname, time,
        address, contact, jobid, jobtitle;
    std::optional<int64_t> did;

    // Built from the company profile's dictionary (the fields both share, then `plocalname`,
    // `contast`, `plocalid` under this record's names) and, when given, the candidate's
    // `did`, `jid` and `jname`.
    static std::shared_ptr<JobInviteInterviewModel> fromCompanyProfile(const fd::Value& profile,
                                                                       const JobResumeModel* candidate);

    // The form's working dictionary: every field held under its own name plus the keys the
    // fast-hire request reads ("circleid", "contactperson", "infoid", "did", "cityname",
    // "localname", "circlename").
    fd::Value selectedData() const;

protected:
    void declareFields(Fields& f) const override;
};

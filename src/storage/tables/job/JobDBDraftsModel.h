#pragma once

#include "base/IMBaseObjectModel.h"
#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

// A typed view of a publishing draft dictionary.
class JobDBDraftsModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> type;
    std::optional<std::string> jobname, salaryid, salstring, welfareid, welfarestring;
    std::optional<int64_t> circleid;
    std::optional<std::string> address, addressid, longitude, latitude;
    std::optional<int64_t> jobtypeid;
    std::optional<std::string> jobtype, jobcontent;
    std::optional<int64_t> eduid;
    std::optional<std::string> edu, personnumber;
    std::optional<int64_t> experienceid;
    std::optional<std::string> experience, companyname, phone, contact;
    std::optional<int64_t> updatetime;

    // Fills the fields by name, then initOtherData.
    static std::shared_ptr<JobDBDraftsModel> initWithDictionary(const fd::Value& dictionary);
    // The company from the user state's membership; title, contactperson, salid and displocalids
    // into jobname, contact, salaryid and circleid.
    void initOtherData(const fd::Value& dictionary);

protected:
    void declareFields(Fields& f) const override;
};

#pragma once

#include "base/IMBaseObjectModel.h"
#include "storage/models/IMBusinessAccessDataModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One of the employer's posted positions, filled by field name from a position-list record.
// Numbers sent for text fields arrive as their text; readers convert with 64-bit readings.
class JobPositionDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> jobid, jobtitle;
    std::optional<int64_t> jobtype;  // 1 full-time, 0 part-time
    std::optional<int64_t> looknum;
    std::optional<std::string> updatetime;
    std::optional<int64_t> unreadnum;
    std::optional<int64_t> jobstate;  // 0 closed or refused, 3 under review, else on show
    std::optional<int64_t> jobclass;  // 1 ordinary, 11 premium
    std::optional<std::string> joburl;
    // With jobstate 0: 4 refused and deleted, 5 refused and waiting for changes, else closed.
    // 11 lets a recruiting member refresh at once.
    std::optional<int64_t> infostate;
    std::optional<std::string> murl, sal, jobStateStr, jobTypeStr, workplace, years;
    std::optional<int64_t> totalresume, jz;
    std::optional<std::string> jzurl;
    std::optional<int64_t> supportjz;
    std::shared_ptr<IMBusinessAccessDataModel> bizstate = std::make_shared<IMBusinessAccessDataModel>();
    std::optional<std::string> cityname, companyname;

    static constexpr int64_t kPremiumClass = 11;

    // Fills by field name (a nested "bizstate" pours into the held record), then convertProperty.
    void objectFromDictionary(const fd::Value& dictionary) override;
    // jobTypeStr from jobtype: 1 "全职", 0 "兼职", anything else leaves it.
    void convertProperty();

    // Readings that take a missing value as 0.
    int64_t jobidValue() const;
    bool isPremium() const { return jobclass.value_or(0) == kPremiumClass; }

protected:
    void declareFields(Fields& f) const override;
};

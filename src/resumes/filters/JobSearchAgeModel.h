/*
 * Holds one age choice of the filter as an optional id and text, so an unset id stays distinct
 * from 0.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One age range of the search filter.
class JobSearchAgeModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> ageid;
    std::optional<std::string> agestring;

    // Hides the base template of the same name, so the call inside must name the base class.
    static std::shared_ptr<JobSearchAgeModel> initWithDictionary(const fd::Value& dictionary) {
        return IMBaseObjectModel::initWithDictionary<JobSearchAgeModel>(dictionary);
    }

protected:
    void declareFields(Fields& f) const override {
        f("ageid", &JobSearchAgeModel::ageid);
        f("agestring", &JobSearchAgeModel::agestring);
    }
};

/*
 * Holds one work-experience choice of the filter as an optional id and name, so an unset id stays
 * distinct from 0.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One work-experience range of the search filter ("不限" for no limit).
class JobSearchExperModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> experid;
    std::optional<std::string> expername;

    // Fixes the model type for callers; the base class is named because this function hides its
    // template.
    static std::shared_ptr<JobSearchExperModel> initWithDictionary(const fd::Value& dictionary) {
        return IMBaseObjectModel::initWithDictionary<JobSearchExperModel>(dictionary);
    }

protected:
    void declareFields(Fields& f) const override {
        f("experid", &JobSearchExperModel::experid);
        f("expername", &JobSearchExperModel::expername);
    }
};

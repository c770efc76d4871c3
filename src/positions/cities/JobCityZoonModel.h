/*
 * Binds a city's three optional strings to their reply keys; JobCityHandleObject files the record
 * by "py" and supplies fallbacks for missing values.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// A city of the all-cities list.
class JobCityZoonModel : public IMBaseObjectModel {
public:
    std::optional<std::string> py, cityname, cityid;

protected:
    void declareFields(Fields& f) const override {
        f("py", &JobCityZoonModel::py);
        f("cityname", &JobCityZoonModel::cityname);
        f("cityid", &JobCityZoonModel::cityid);
    }
};

/*
 * Binds a district's optional name and whole-number id to their reply keys; JobCityHandleObject
 * joins both into the entry's text.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// A district of a city.
class JobCountryZoonModel : public IMBaseObjectModel {
public:
    std::optional<std::string> districtname;
    std::optional<int64_t> districtid;

protected:
    void declareFields(Fields& f) const override {
        f("districtname", &JobCountryZoonModel::districtname);
        f("districtid", &JobCountryZoonModel::districtid);
    }
};

#pragma once

#include "foundation/Value.h"

#include <string>

// The city chosen in template posting's city step; archived under its field names.
struct IMPublishCityModel {
    std::string pubCityid;
    std::string pubCityname;

    fd::Value encodeWithCoder() const { return {{"pubCityid", pubCityid}, {"pubCityname", pubCityname}}; }
    // Missing or non-text keys read as "".
    static IMPublishCityModel initWithCoder(const fd::Value& archive);
};

// What the opener of template posting's city step hands it.
struct IMPubLishChooseCityModel {
    std::string pubDelegateName;
    std::string pubLocationCityid;
    std::string pubLocationCityname;
};

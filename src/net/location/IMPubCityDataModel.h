#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// One city of the all-cities list; its pinyin's first letter files it under an index letter.
class IMPubCityDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> py, cityname, cityid;

protected:
    void declareFields(Fields& f) const override {
        f("py", &IMPubCityDataModel::py);
        f("cityname", &IMPubCityDataModel::cityname);
        f("cityid", &IMPubCityDataModel::cityid);
    }
};

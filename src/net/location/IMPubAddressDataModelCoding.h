#pragma once

#include "foundation/Value.h"
#include "storage/models/IMPubAddressDataModel.h"

#include <memory>

// Dictionary filling and exporting of the work-place address model, by property name.
class IMPubAddressDataModelCoding {
public:
    // Fills the texts and lists by name, then the city's, area's and district's id, pinyin
    // and name from elements 0, 1 and 2 of "city", "area" and "buss".
    static std::shared_ptr<IMPubAddressDataModel> initWithDictionary(const fd::Value& dictionary);
    // The properties that hold a value, in declaration order (the coordinate is no dictionary value).
    static fd::Value modelToDictionary(const IMPubAddressDataModel& model);
};

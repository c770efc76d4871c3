#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// Base of the recruiting records: the reply's code, message and list.
class JobBaseModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> resultCode;
    std::optional<std::string> resultMsg;
    fd::Value arrModel;

protected:
    void declareFields(Fields& f) const override {
        f("resultCode", &JobBaseModel::resultCode);
        f("resultMsg", &JobBaseModel::resultMsg);
        f("arrModel", &JobBaseModel::arrModel);
    }
};

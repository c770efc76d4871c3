#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// One check pattern of a posting field and the message when a value does not match it.
class IMPropertyRegsModel : public IMBaseObjectModel {
public:
    std::optional<std::string> regText;
    std::optional<std::string> errorText;

protected:
    void declareFields(Fields& f) const override {
        f("regText", &IMPropertyRegsModel::regText);
        f("errorText", &IMPropertyRegsModel::errorText);
    }
};

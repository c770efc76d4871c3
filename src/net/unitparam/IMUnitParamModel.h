#pragma once

#include "base/IMBaseObjectModel.h"
#include "net/unitparam/IMPropertyRegsModel.h"
#include "net/unitparam/IMPropertyValuesModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One unit parameter of a posting category: a field a post of that category can carry.
class IMUnitParamModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> nameId;
    std::optional<int64_t> pid;
    std::optional<std::string> createType;
    std::optional<std::string> parameterName;
    std::optional<std::string> name;
    std::optional<int64_t> num;
    std::optional<int64_t> rnum;
    std::optional<int64_t> len;
    std::optional<std::string> defaultValue;
    std::optional<int64_t> nullable;
    std::optional<int64_t> bCreateIndex;
    std::optional<int64_t> bCache;
    std::optional<int64_t> bDiffLocal;
    std::optional<int64_t> bTarget;
    // The lists as received, and as models.
    fd::Value propertyValuesList;
    fd::Value propertyRegsList;
    std::vector<std::shared_ptr<IMPropertyValuesModel>> propertyValues;
    std::vector<std::shared_ptr<IMPropertyRegsModel>> propertyRegs;

    // Fills by name, then makes a model of each dictionary of the two lists, in order.
    static std::shared_ptr<IMUnitParamModel> initWithDictionary(const fd::Value& dictionary);

protected:
    void declareFields(Fields& f) const override;
};

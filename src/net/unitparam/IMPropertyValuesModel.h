/*
 * Holds one selectable value as optional fields and binds each of them to a dictionary key spelled
 * like the member. An empty optional keeps an absent entry apart from a zero, false or empty one.
 * A new member needs its own line in declareFields to be bound.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// One value a posting field may take.
class IMPropertyValuesModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> valueId;
    std::optional<int64_t> order;
    std::optional<bool> bParent;
    std::optional<std::string> value;
    std::optional<std::string> text;
    std::optional<int64_t> resultCount;
    std::optional<int64_t> refNameId;
    // Kept as a raw value, not turned into typed ids here.
    fd::Value urlNameIdList;
    std::optional<bool> bTarget;

protected:
    void declareFields(Fields& f) const override {
        f("valueId", &IMPropertyValuesModel::valueId);
        f("order", &IMPropertyValuesModel::order);
        f("bParent", &IMPropertyValuesModel::bParent);
        f("value", &IMPropertyValuesModel::value);
        f("text", &IMPropertyValuesModel::text);
        f("resultCount", &IMPropertyValuesModel::resultCount);
        f("refNameId", &IMPropertyValuesModel::refNameId);
        f("urlNameIdList", &IMPropertyValuesModel::urlNameIdList);
        f("bTarget", &IMPropertyValuesModel::bTarget);
    }
};

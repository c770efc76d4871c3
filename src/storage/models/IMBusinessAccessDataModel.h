#pragma once

#include "base/IMBaseObjectModel.h"

#include <memory>
#include <optional>
#include <string>

// The paid-service state of one post (the least the post lists need of paid promotion).
class IMBusinessAccessDataModel : public IMBaseObjectModel {
public:
    std::optional<bool> istop, isadvt, iscpc, cantop, canadvt, cancpc;
    std::optional<std::string> topreward, advtreward, cpcreward;
    std::optional<std::string> topStateStr, advtStateStr, cpcStateStr;
    std::optional<int64_t> ispriority;
    int64_t reqBusinesssType = 0;

    // Fills by field name, then the three state texts ("使用中" or "未使用").
    static std::shared_ptr<IMBusinessAccessDataModel> initWithDictionary(const fd::Value& dictionary);

protected:
    void declareFields(Fields& f) const override;
};

#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>

// Purchase data a caller may give the purchase page; only whether it is the first purchase is read.
class JobBuyModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> firstbuy;

protected:
    void declareFields(Fields& f) const override { f("firstbuy", &JobBuyModel::firstbuy); }
};

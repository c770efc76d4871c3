#pragma once

#include "base/IMBaseObjectModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One day plan: `key` goes back as "t" when pricing and "planType" when committing.
class IMStickyPostPlanDataModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> key;
    std::optional<std::string> value;

protected:
    void declareFields(Fields& f) const override;
};

// One immediate offer: `period` hours for `price` yuan (decimal text).
class IMStickyPostImmediatelyDataMoel : public IMBaseObjectModel {
public:
    std::optional<int64_t> period;
    std::optional<std::string> price;
    std::optional<std::string> orgPrice;

protected:
    void declareFields(Fields& f) const override;
};

// One free offer; `posttime` in milliseconds since 1970. `hour` and `num` are kept as they
// arrive (a number, a text, null), shown so and `hour` committed so.
class IMStickyPostFreeDataModel : public IMBaseObjectModel {
public:
    std::optional<fd::Value> hour;
    std::optional<fd::Value> num;
    std::optional<double> posttime;
    std::optional<std::string> uihour;

    void objectFromDictionary(const fd::Value& dictionary) override;

protected:
    void declareFields(Fields& f) const override;
};

// The offers for one post. An array absent from the reply stays absent (nullopt).
class IMStickyPostDataModel : public IMBaseObjectModel {
public:
    using FreeList = std::vector<std::shared_ptr<IMStickyPostFreeDataModel>>;
    using PlanList = std::vector<std::shared_ptr<IMStickyPostPlanDataModel>>;
    using ImmediateList = std::vector<std::shared_ptr<IMStickyPostImmediatelyDataMoel>>;

    std::optional<FreeList> freeTop;
    std::optional<PlanList> planTop;
    std::optional<ImmediateList> rtTop;

    void objectFromDictionary(const fd::Value& dictionary) override;
};

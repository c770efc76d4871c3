#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A category a campaign may run in; `isUse` marks it chosen.
class IMIntelligentCateDataModel : public IMBaseObjectModel {
public:
    std::optional<bool> canUse;
    std::optional<int64_t> cateId;
    std::optional<std::string> cateName;
    std::optional<bool> isUse;

protected:
    void declareFields(Fields& f) const override;
};

// An area (city) a campaign may run in.
class IMIntelligentLocalDataModel : public IMBaseObjectModel {
public:
    std::optional<bool> canUse;
    std::optional<int64_t> localId;
    std::optional<std::string> localName;
    std::optional<bool> isUse;

protected:
    void declareFields(Fields& f) const override;
};

// The pay-per-click campaign of one post as the entry request gives it; the screen's views
// change it in place. Absent values stay empty.
class IMIntelligentDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> advtDesc;
    std::optional<int64_t> advtState;  // 0 running, else paused
    std::optional<int64_t> campaignId;
    std::optional<int64_t> cateId;
    std::optional<int64_t> clickCount;
    std::optional<int64_t> couponFlag;
    std::optional<std::string> couponDesc;
    std::optional<std::string> couponCodes;
    std::optional<int64_t> creativeId;
    std::optional<double> defaultBid;     // yuan per click
    std::optional<double> defaultBudget;  // yuan a day
    std::optional<int64_t> localId;
    std::optional<double> maxBid;
    std::optional<double> maxBudget;
    std::optional<double> minBid;
    std::optional<double> minBudget;
    std::optional<int64_t> picFlag;
    std::optional<int64_t> subscribeId;  // 0 or none: no campaign yet
    std::optional<std::string> picUrl;
    std::optional<std::vector<std::shared_ptr<IMIntelligentCateDataModel>>> cateList;
    std::optional<std::vector<std::shared_ptr<IMIntelligentLocalDataModel>>> localList;

    void objectFromDictionary(const fd::Value& dictionary) override;
    static std::shared_ptr<IMIntelligentDataModel> initWithDictionary(const fd::Value& dictionary);

    bool isCreate() const { return subscribeId.value_or(0) == 0; }
    // The chosen ids joined by ","; "" for none.
    std::string chosenCateIds() const;
    std::string chosenLocalIds() const;

protected:
    void declareFields(Fields& f) const override;
};

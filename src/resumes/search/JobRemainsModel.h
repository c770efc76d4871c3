#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The account's resume quota.
class JobRemainsModel : public IMBaseObjectModel {
public:
    std::optional<int64_t> freeresume;    // points given free of charge
    std::optional<int64_t> resumeremain;  // points still usable
    std::optional<std::string> balanceremain;  // promotion balance left, in yuan, as the server writes it

    // Anything but a dictionary gives a model with empty fields.
    static std::shared_ptr<JobRemainsModel> initWithDictionary(const fd::Value& dictionary) {
        return IMBaseObjectModel::initWithDictionary<JobRemainsModel>(dictionary);
    }

protected:
    void declareFields(Fields& f) const override {
        f("freeresume", &JobRemainsModel::freeresume);
        f("resumeremain", &JobRemainsModel::resumeremain);
        f("balanceremain", &JobRemainsModel::balanceremain);
    }
};

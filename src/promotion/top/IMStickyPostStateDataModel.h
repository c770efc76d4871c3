/*
 * Holds one placement record with optional fields, so that a missing value can be told from zero.
 * The immediate and free page reads startTime, endTime, toptype and msg, while the planned page
 * reads projectTime, endTime, dispDateMsg and cancelMsg.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// The top placement in force on a post; times in milliseconds since 1970.
class IMStickyPostStateDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> cateDesc;
    std::optional<double> startTime;
    std::optional<double> endTime;
    // The planned page shows this, not startTime, as the first day.
    std::optional<double> projectTime;
    std::optional<std::string> dispDateMsg;
    std::optional<int64_t> toptype;
    std::optional<std::string> cancelMsg;
    std::optional<std::string> msg;
    std::optional<int64_t> state;
    std::optional<int64_t> project;
    std::optional<int64_t> cateid;
    std::optional<double> payAmount;
    std::optional<double> payComsume;
    std::optional<double> couponAmount;
    std::optional<double> couponConsume;
    std::optional<std::string> infoId;
    std::optional<int64_t> localId;
    std::optional<std::string> userId;
    std::optional<std::string> userid;

protected:
    void declareFields(Fields& f) const override;
};

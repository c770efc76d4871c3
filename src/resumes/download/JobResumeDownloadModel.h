#pragma once

#include "base/IMBaseObjectModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The "result" of a download reply, and what the verification step adds to it.
class JobResumeDownloadModel : public IMBaseObjectModel {
public:
    std::optional<std::string> phoneNumber, msgContent, resumeid, success, showMobile, mobile, sign, sendSign, cid,
        downType, code;

protected:
    void declareFields(Fields& f) const override;
};

// One resume package the server offers for purchase.
class JobBuyResumeLevelModelObj : public IMBaseObjectModel {
public:
    std::optional<double> initnum, money, num;

protected:
    void declareFields(Fields& f) const override;
};

// The balance and packages of a used-up download quota.
class JobBuyResumeMdObj {
public:
    double balanceremain = 0;
    std::vector<std::shared_ptr<JobBuyResumeLevelModelObj>> buyResumeLevelArray;

    void setUpbalanceRemainBuyResumeLevelArray(double balance,
                                               std::vector<std::shared_ptr<JobBuyResumeLevelModelObj>> levels) {
        balanceremain = balance;
        buyResumeLevelArray = std::move(levels);
    }
};

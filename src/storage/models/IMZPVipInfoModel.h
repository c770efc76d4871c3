#pragma once

#include "base/ValueReading.h"
#include "foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// The recruiting membership record: isvip 1 member, 0 not, -1 may not log in.
struct IMZPVipInfoModel {
    fd::Value isvip;  // a number, or null when the reply had none
    std::optional<std::string> companyname;
    // The company's logo address, written back from the latest company information.
    std::optional<std::string> imageUrl;
    // The company's telephone and contact person, set by the publishing screens with createqy.
    std::optional<std::string> phone, contact;
    // Read as integers (a number or a numeric text; 0 when missing): the user has posted a job,
    // the company profile was created, the trade chosen (0 none).
    int64_t hasPost = 0;
    int64_t createqy = 0;
    int64_t selectindustry = 0;
    // The job type the account recruits for (read as an integer, 0 when missing).
    int64_t jobtype = 0;
    fd::Value raw = fd::Value::object();  // the reply's whole dictionary

    // A recruiting member: isvip read as an integer is 1 (a text "1" too, as the user state reads it).
    bool isJobVip() const { return ValueReading::longLongValue(isvip) == 1; }
};

#pragma once

#include "foundation/ValueFwd.h"

#include <string>

// The recruiting side's entry to usage reporting.
class JobReport {
public:
    static void jobPUReportWithDictionary(const std::string& name, const fd::Value& fields);
    static void jobDataReportWithDictionary(const std::string& name, const fd::Value& fields);
};

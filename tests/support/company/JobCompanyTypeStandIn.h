#pragma once

#include "widgets/IMBaseViewController.h"

#include <string>

// The company type chooser in programs without the company library: a base screen titled
// "选择企业类型" under the chooser's class name.
class JobCompanyTypeStandIn : public IMBaseViewController {
public:
    std::string typeName() const override { return "JobCompanyTypeViewController"; }
    void viewDidLoad() override;

    // Makes it the entry's maker, as the company library's start-up does with the chooser.
    static void install();
};

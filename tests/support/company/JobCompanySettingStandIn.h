#pragma once

#include "company/entries/JobCompanySettingEntry.h"
#include "widgets/IMBaseViewController.h"

#include <string>

// The company profile editor in programs without the company library: a base screen titled
// "公司设置" under the editor's class name, carrying the name it was opened with.
class JobCompanySettingStandIn : public IMBaseViewController, public JobCompanySettingScreen {
public:
    std::string typeName() const override { return "JobCompanySettingViewController"; }
    void viewDidLoad() override;

    // Makes it the entry's maker, as the company library's start-up does with the editor.
    static void install();
};

/*
 * Gives the entry a maker that builds a titled screen and moves the company name it was asked for
 * into it.
 */
#include "tests/support/company/JobCompanySettingStandIn.h"

void JobCompanySettingStandIn::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("公司设置");
}

void JobCompanySettingStandIn::install() {
    JobCompanySettingEntry::install([](std::optional<std::string> companyName) {
        auto screen = std::make_shared<JobCompanySettingStandIn>();
        screen->companyName = std::move(companyName);
        return screen;
    });
}

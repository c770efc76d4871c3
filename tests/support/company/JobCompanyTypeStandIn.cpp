/*
 * Gives the entry a maker that builds a new screen on each call; loading its view sets the title.
 */
#include "tests/support/company/JobCompanyTypeStandIn.h"

#include "company/entries/JobCompanyTypeEntry.h"

void JobCompanyTypeStandIn::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("选择企业类型");
}

void JobCompanyTypeStandIn::install() {
    JobCompanyTypeEntry::install([] { return std::make_shared<JobCompanyTypeStandIn>(); });
}

#include "company/entries/JobCompanySettingEntry.h"

namespace {

JobCompanySettingEntry::Maker& maker() {
    static JobCompanySettingEntry::Maker m;
    return m;
}

}  // namespace

void JobCompanySettingEntry::install(Maker m) { maker() = std::move(m); }

bool JobCompanySettingEntry::installed() { return static_cast<bool>(maker()); }

std::shared_ptr<IMBaseViewController> JobCompanySettingEntry::make(std::optional<std::string> companyName) {
    if (auto& m = maker()) return m(std::move(companyName));
    return nullptr;
}

void JobCompanySettingEntry::uninstallForTesting() { maker() = nullptr; }

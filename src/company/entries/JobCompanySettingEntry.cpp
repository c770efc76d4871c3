/*
 * Keeps one process-wide maker in a function-local static, built on first use, so install() does
 * not depend on static initialisation order; a later install() replaces the earlier maker.
 */
#include "company/entries/JobCompanySettingEntry.h"

namespace {

JobCompanySettingEntry::Maker& settingMaker() {
    static JobCompanySettingEntry::Maker m;
    return m;
}

}  // namespace

void JobCompanySettingEntry::install(Maker m) { settingMaker() = std::move(m); }

bool JobCompanySettingEntry::installed() { return static_cast<bool>(settingMaker()); }

std::shared_ptr<IMBaseViewController> JobCompanySettingEntry::make(std::optional<std::string> companyName) {
    if (auto& m = settingMaker()) return m(std::move(companyName));
    return nullptr;
}

void JobCompanySettingEntry::uninstallForTesting() { settingMaker() = nullptr; }

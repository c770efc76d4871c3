#include "company/entries/JobCompanyTypeEntry.h"

namespace {

JobCompanyTypeEntry::Maker& maker() {
    static JobCompanyTypeEntry::Maker m;
    return m;
}

}  // namespace

void JobCompanyTypeEntry::install(Maker m) { maker() = std::move(m); }

bool JobCompanyTypeEntry::installed() { return static_cast<bool>(maker()); }

std::shared_ptr<ui::ViewController> JobCompanyTypeEntry::make() {
    if (auto& m = maker()) return m();
    return nullptr;
}

void JobCompanyTypeEntry::uninstallForTesting() { maker() = nullptr; }

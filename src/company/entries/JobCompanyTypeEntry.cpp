/*
 * Holds the chooser's maker in a function-local static: installing again replaces it, and while it
 * is empty installed() is false and make() returns nullptr.
 */
#include "company/entries/JobCompanyTypeEntry.h"

namespace {

JobCompanyTypeEntry::Maker& typeMaker() {
    static JobCompanyTypeEntry::Maker m;
    return m;
}

}  // namespace

void JobCompanyTypeEntry::install(Maker m) { typeMaker() = std::move(m); }

bool JobCompanyTypeEntry::installed() { return static_cast<bool>(typeMaker()); }

std::shared_ptr<ui::ViewController> JobCompanyTypeEntry::make() {
    if (auto& m = typeMaker()) return m();
    return nullptr;
}

void JobCompanyTypeEntry::uninstallForTesting() { typeMaker() = nullptr; }

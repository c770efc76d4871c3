#include "hub/seams/JobCompanyTypeEntry.h"

#include "widgets/IMBaseViewController.h"

namespace {

class JobCompanyTypeStandIn : public IMBaseViewController {
public:
    std::string typeName() const override { return "JobCompanyTypeViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("选择企业类型");
    }
};

JobCompanyTypeEntry::Maker& maker() {
    static JobCompanyTypeEntry::Maker m;
    return m;
}

}  // namespace

void JobCompanyTypeEntry::install(Maker m) { maker() = std::move(m); }

bool JobCompanyTypeEntry::installed() { return static_cast<bool>(maker()); }

std::shared_ptr<ui::ViewController> JobCompanyTypeEntry::make() {
    if (auto& m = maker()) return m();
    return std::make_shared<JobCompanyTypeStandIn>();
}

void JobCompanyTypeEntry::uninstallForTesting() { maker() = nullptr; }

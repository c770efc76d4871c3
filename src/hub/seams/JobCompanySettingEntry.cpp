#include "hub/seams/JobCompanySettingEntry.h"

#include "widgets/IMBaseViewController.h"

namespace {

class JobCompanySettingStandIn : public IMBaseViewController, public JobCompanySettingScreen {
public:
    std::string typeName() const override { return "JobCompanySettingViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("公司设置");
    }
};

JobCompanySettingEntry::Maker& maker() {
    static JobCompanySettingEntry::Maker m;
    return m;
}

}  // namespace

void JobCompanySettingEntry::install(Maker m) { maker() = std::move(m); }

bool JobCompanySettingEntry::installed() { return static_cast<bool>(maker()); }

std::shared_ptr<IMBaseViewController> JobCompanySettingEntry::make(std::optional<std::string> companyName) {
    if (auto& m = maker()) return m(std::move(companyName));
    auto screen = std::make_shared<JobCompanySettingStandIn>();
    screen->companyName = std::move(companyName);
    return screen;
}

void JobCompanySettingEntry::uninstallForTesting() { maker() = nullptr; }

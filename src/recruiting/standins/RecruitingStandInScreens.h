#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// Stand-ins for screens of subsystems not built yet: each is a base screen with its title that
// keeps what it was opened with.

// Company profile: the settings of the company of that name.
class JobCompanySettingViewController : public IMBaseViewController {
public:
    static std::shared_ptr<JobCompanySettingViewController> initWithCompanyName(std::optional<std::string> name) {
        auto screen = std::make_shared<JobCompanySettingViewController>();
        screen->companyName = std::move(name);
        return screen;
    }
    std::string typeName() const override { return "JobCompanySettingViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("公司设置");
    }
    std::optional<std::string> companyName;
};

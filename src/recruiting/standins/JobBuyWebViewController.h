#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

// Stand-in for the resume package purchase page until it is built: a titled base screen that
// keeps the address it was opened with and loads nothing.
class JobBuyWebViewController : public IMBaseViewController {
public:
    static std::shared_ptr<JobBuyWebViewController> initWithUrl(std::string url) {
        auto screen = std::make_shared<JobBuyWebViewController>();
        screen->url = std::move(url);
        return screen;
    }
    std::string typeName() const override { return "JobBuyWebViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("购买简历套餐");
    }
    std::string url;
};

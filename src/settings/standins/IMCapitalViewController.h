#pragma once

#include "widgets/IMBaseViewController.h"

// Stand-in for the funds screen of the payment issue: a base screen "我的资金".
class IMCapitalViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMCapitalViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("我的资金");
    }
};

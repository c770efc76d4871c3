#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// Stand-ins for screens of subsystems not built yet: each is a base screen with its title that
// keeps what it was opened with.

// My information: the feedback screen.
class IMFeedBackViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMFeedBackViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("意见反馈");
    }
};

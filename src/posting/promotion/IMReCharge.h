#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// The entry into the payment module for a host screen. The payment module is not on this
// machine: each request is recorded for tests and demo runs to read.
class IMReCharge {
public:
    struct Request {
        std::string productName;
        int64_t type = 0;
        std::string desc;
    };

    static std::shared_ptr<IMReCharge> initWithViewController(const std::shared_ptr<ui::ViewController>& screen);

    std::weak_ptr<ui::ViewController> viewController;
    void imTesselReChargeWithTypeWithDesc(const std::string& productName, int64_t type, const std::string& desc);

    static std::vector<Request> requests();
    static void clearRequests();
};

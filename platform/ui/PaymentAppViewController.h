#pragma once

#include "ui/Color.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The screen of a payment app (WeChat, Alipay) as it shows a payment handed to it: the app's
// name, what is paid and to whom, and the person's two answers, "确认支付" and "取消支付". Nothing is
// paid from here: the answer goes to `onAnswer` (true for paid) once the screen is gone.
class PaymentAppViewController : public ViewController {
public:
    static constexpr const char* kPay = "确认支付";
    static constexpr const char* kCancel = "取消支付";

    std::string typeName() const override { return "PaymentAppViewController"; }

    std::string appName;             // shown as the title, "微信支付"
    std::string amount;              // "¥50.00", or empty when the app is not told
    std::vector<std::string> lines;  // what is paid and to whom
    Color payColor = Color::rgba(7.0 / 255, 193.0 / 255, 96.0 / 255);  // the pay button's, the app's own
    std::function<void(bool paid)> onAnswer;

    // Shown over the key window's topmost screen; false when there is none.
    static bool present(std::shared_ptr<PaymentAppViewController> screen);
    // The person pays or cancels: the screen goes, then `onAnswer` hears it, once.
    void answer(bool paid);

    void viewDidLoad() override;

private:
    bool answered_ = false;
};

}  // namespace ui

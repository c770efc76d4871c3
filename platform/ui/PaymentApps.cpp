/*
 * Connects the WeChat and Alipay kits to the payment screen. install gives each kit a handler that
 * turns a payment request into a filled-in screen and queues it on the main loop. The screen's
 * answer goes back to the kit as a result code, and the address the kit returns is opened in the
 * running app under the payment app's bundle id.
 */
#include "ui/PaymentApps.h"

#include "ui/ApplicationHost.h"
#include "ui/PaymentAppViewController.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"

#include <memory>
#include <string>
#include <utility>

namespace ui {

namespace {

// The app returns to the running one with the address of its answer.
void returnToApp(const std::string& url, const char* bundle) {
    bool answer = false;
    std::string error;
    // Only a failure to open is acted on, by logging it; the value left in `answer` is not used.
    if (!ApplicationHost::shared().openURL(url, bundle, answer, error)) FD_LOG("payment app return: %s", error.c_str());
}

void show(std::shared_ptr<PaymentAppViewController> screen) {
    // Shown on the main loop, as another app comes to the front.
    fd::dispatchMain([screen = std::move(screen)] { PaymentAppViewController::present(screen); });
}

}  // namespace

void PaymentApps::install() {
    fd::WeChatKit::shared().setPayApp([](const fd::WeChatPayRequest& request) {
        auto screen = std::make_shared<PaymentAppViewController>();
        screen->appName = "微信支付";
        // WeChat shows the order its server keeps for the prepay id: the amount, the item and
        // the merchant's name.
        if (const auto order = fd::WeChatKit::shared().orderOf(request)) {
            // An empty amount leaves the field empty, and the screen then closes the gap where it
            // would stand.
            if (!order->amount.empty()) screen->amount = "¥" + order->amount;
            for (const auto& line : {order->item, order->merchant})
                if (!line.empty()) screen->lines.push_back(line);
        } else {
            // Without a known order the screen can only show the ids carried by the request, and
            // no amount.
            screen->lines = {"商户号 " + request.partnerId, "预支付交易单 " + request.prepayId};
        }
        screen->onAnswer = [](bool paid) {
            // Runs after the screen is gone, so the app is opened with nothing of the payment left
            // on top.
            returnToApp(fd::WeChatKit::shared().answerPay(paid ? 0 : kWeChatCancelled), kWeChatBundle);
        };
        show(std::move(screen));
    });
    fd::AlipayKit::shared().setPayApp([](const fd::AlipayKit::Payment& payment) {
        auto screen = std::make_shared<PaymentAppViewController>();
        screen->appName = "支付宝";
        screen->payColor = Color::rgba(22.0 / 255, 119.0 / 255, 1);
        // Alipay's order string carries the amount and subject itself, so no order has to be
        // looked up as for WeChat.
        const std::string fee = fd::AlipayKit::orderValue(payment.orderString, "total_fee");
        if (!fee.empty()) screen->amount = "¥" + fee;
        const std::string subject = fd::AlipayKit::orderValue(payment.orderString, "subject");
        if (!subject.empty()) screen->lines = {subject};
        screen->onAnswer = [](bool paid) {
            returnToApp(fd::AlipayKit::shared().answer(paid ? 9000 : kAlipayCancelled), kAlipayBundle);
        };
        show(std::move(screen));
    });
}

void PaymentApps::uninstall() {
    // A screen already up keeps its onAnswer and still hands its choice to the kit.
    fd::WeChatKit::shared().setPayApp(nullptr);
    fd::AlipayKit::shared().setPayApp(nullptr);
}

}  // namespace ui

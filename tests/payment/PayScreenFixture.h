#pragma once

#include "foundation/AppFolders.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/orders/PayQvResult.h"
#include "payment/service/PayQv.h"
#include "payment/service/PayQvDelegate.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"
#include "ui/AlertView.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the host of the payment module hears: the native callback's results and the delegate's
// reports.
struct PayScreenHost : payqv::PayQvDelegate {
    struct Gone {
        std::optional<payqv::PayQvResult> result;
        bool userClosed;
    };
    std::vector<payqv::PayQvResult> callbacks;
    std::vector<Gone> gone;
    int appeared = 0;
    void payQvViewDidAppear() override { ++appeared; }
    void payQvViewDidDisappear(const std::optional<payqv::PayQvResult>& result, bool userClosed) override {
        gone.push_back({result, userClosed});
    }
};

// The payment and recharge screens against the local pay centre (HTTPS with a throw-away
// authority, verification on), the WeChat and Alipay kit stand-ins and a manual clock.
class PayScreenTest : public ::testing::Test {
public:
    static constexpr uint64_t kUid = 24601;
    static constexpr const char* kTicket = "UID=24601&TK=pay-screen-ticket";
    static constexpr const char* kCookie = "PPU=\"UID=24601&TK=pay-screen-ticket\"";
    static constexpr const char* kKey = "PayScreenTestKey-0123456789abcdefghijklmnopqrstu";
    static constexpr const char* kIv = "13572468";
    static constexpr const char* kWeChatId = "wx00112233445566ff";

protected:
    void SetUp() override;
    void TearDown() override;

    // Closes a screen left open by the test; the host's reports so far are forgotten.
    void closeOpenScreen();
    // Presents the screen for the order over the host screen and lets it settle.
    void openPayment(std::shared_ptr<payqv::PayQvOrder> order);
    void openRecharge(std::shared_ptr<payqv::PayQvRechargeOrder> order);
    std::shared_ptr<payqv::PayQvOrder> paymentOrder(const std::string& money = "25.00");
    std::shared_ptr<payqv::PayQvRechargeOrder> rechargeOrder(int type);

    // Pumps the loop (HTTP completions) without moving the clock, then lets animations end.
    bool waitFor(const std::function<bool()>& cond, double realSeconds = 10);
    // Waits until the pay centre has seen `count` requests in all and the screen has its reply.
    bool waitForRequests(size_t count);
    void settle() { ui::drive::advance(1); }

    bool shows(const std::string& text) const;
    bool tapText(const std::string& text);
    bool tapLabel(const std::string& label);
    // The text of the visible system alert's message, "" when none.
    std::string alertMessage() const;
    std::string alertTitle() const;

    std::vector<std::string> paths() const;
    // The decoded form of the request, by key.
    static std::string formValue(const peer::PayCentreService::Record& record, const std::string& key);
    static std::vector<std::string> formKeys(const peer::PayCentreService::Record& record);
    static std::string header(const peer::PayCentreService::Record& record, const std::string& name);

    void screenshot(const std::string& name);

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<fd::ManualClock> clock_;
    std::optional<peer::TestCertificates> certs_;
    std::unique_ptr<peer::HttpPeer> secure_, plain_;
    std::unique_ptr<peer::PayCentreService> centre_;
    std::string previousCa_;
    std::shared_ptr<ui::ViewController> hostScreen_;
    std::shared_ptr<PayScreenHost> host_;
};

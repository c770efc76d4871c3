#pragma once

#include "foundation/ValueFwd.h"
#include "payment/net/PayQvHttpUtil.h"
#include "payment/orders/PayQvResult.h"
#include "payment/screens/BaseViewController.h"
#include "payment/wap/WapPaymentViewController.h"
#include "ui/AlertView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
class ProgressHUD;
class ScrollView;
class View;
}  // namespace ui

namespace payqv {

struct PayQvOrder;

// Pays one order of the host: shows the order, the promotion account and the channels the
// order allows; the user decides whether the balance is used and picks a channel. The pay
// centre creates the payment, the chosen service takes it, the pay centre confirms it, and the
// service object hears the result.
class PaymentViewController : public BaseViewController,
                              public WapPaymentViewControllerDelegate,
                              public ui::AlertViewDelegate,
                              public PayQvNSURLConnectionDelegate {
public:
    static constexpr int kCheckBoxTag = 100;
    static constexpr int kCheckBoxButtonTag = 200;

    PaymentViewController();
    ~PaymentViewController() override;
    std::string typeName() const override { return "PaymentViewController"; }

    // Balance-only: the balance is used and covers the whole order.
    bool isBalancePay = false;
    double balanceDoubleValue = 0;
    std::shared_ptr<PayQvHttpUtil> httpUtil;
    // The account request under way was started by the pay action.
    bool isUserInfo = false;
    // The request sent last: 1 account, 2 payment order, 3 order query, 5 web payment order.
    int32_t currentRequestIndex = 0;
    std::optional<PayQvResult> successResult;
    std::optional<PayQvResult> errorResult;

    std::shared_ptr<PayQvOrder> payOrder;
    void setPayOrder(std::shared_ptr<PayQvOrder> order) { payOrder = std::move(order); }
    std::shared_ptr<ui::Button> checkBoxButton;
    std::shared_ptr<ui::Label> balanceLabel, balanceAmountLabel, needPayLabel;
    // The hand-over data of the last created payment.
    std::shared_ptr<fd::Value> appinfo;
    // The account of the last successful account reply; nullptr before.
    std::shared_ptr<fd::Value> accountInfoDict;
    std::shared_ptr<ui::Label> merNameLabel, proNameLabel, firstTitleLabel, secondTitleLabel, thirdTitleLabel;
    std::shared_ptr<ui::View> firstView, secondView, thirdView;
    std::shared_ptr<ui::ScrollView> mainScrollView;

    void viewDidLoad() override;
    // The scroll view fills the view as it is laid out (under the navigation bar).
    void viewDidLayoutSubviews() override;
    void configNav();
    void configSubviews();

    // ---- choosing
    void selectedCheckbox(ui::Button& sender);
    void selectedType(ui::Button& sender) override;
    void updateBalanceAmount(double balance);
    void updateBalanceState();
    void updateNeedPayText();
    void updateButtonState(bool enabled);
    void updatePaymentButtonState(int32_t index) override;
    void updateMerName(const std::string& name);

    // ---- the flow
    void gotoPayment();
    void requestAccountInfo(const std::string& index);
    void userInfoSuccessIndex(const std::string& reply, const std::string& index);
    void requestSignInfo();
    // The payment order's seventeen parameters; fills the order's absent texts first.
    fd::Value parametersDict();
    void createPaySuccess(const std::string& reply);
    void paymentWithApp(const fd::Value& appinfo);
    void weixinPay(const fd::Value& appinfo);
    void aliPay(const fd::Value& appinfo);
    void aliWap();
    void requestWAPInfo();
    void createWAPRechargeSuccess(const std::string& reply);
    void gotoWap(const std::string& html);
    void wapPaymentUpdate(const std::map<std::string, std::string>& result) override;
    void weixinSuccessCallback() override;
    void weixinFailedCallback() override;
    void queryOrderInfo() override;
    void queryOrderInfoSuccess(const std::string& reply);

    // ---- outcomes
    void payQvFailed() override;
    void payQvSuccessAndCashMoney(const std::string& cashMoney);
    void payQvErrorCommon(const std::string& message);
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void dismissPayView(const PayQvResult& result);
    void showProxyAlert(const std::string& reply);
    void showPayErrorAlert();

    // ---- replies (the transport's delegate)
    void connectionDidFinishLoadingWithResponseMessage(const std::string& reply,
                                                       const PayQvConnection& connection) override;
    void connectionDidFinishLoadingWithErrorMessage(const std::string& message,
                                                    const PayQvConnection& connection) override;

    // The order amount's label (tests).
    ui::Label* amountLabel() const { return amountLabel_.get(); }

    static constexpr const char* kTitleText = "Qv支付";
    static constexpr const char* kNoAmount = "¥0.00";
    static constexpr const char* kSucceeded = "支付成功";
    static constexpr const char* kFailed = "支付失败";

private:
    void send(const std::string& url, const fd::Value& parameters);
    std::shared_ptr<ui::View> makeChannelRow(int tag, const char* icon, const char* title, const char* hint,
                                             double top, double width, bool separator);
    void setRadiosEnabled(bool enabled);
    // The order's amount as a number (0 when absent).
    double orderAmount() const;

    std::shared_ptr<ui::Label> amountLabel_;
    // Views below the merchant line, moved down when it grows.
    std::vector<std::shared_ptr<ui::View>> belowMerchant_;
    double merchantGrowth_ = 0;
};

}  // namespace payqv

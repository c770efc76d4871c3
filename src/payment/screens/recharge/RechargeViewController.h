#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "payment/net/PayQvHttpUtil.h"
#include "payment/orders/PayQvResult.h"
#include "payment/screens/BaseViewController.h"
#include "payment/wap/WapPaymentViewController.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ProgressHUD;
class ScrollView;
}  // namespace ui

namespace payqv {

struct PayQvRechargeOrder;

// Tops up the promotion account: the user enters or confirms the amount, picks WeChat Pay,
// the Alipay app or the Alipay web page and pays; type 12 first asks for a gift offer. The
// pay centre creates the recharge, the chosen service takes the payment, the pay centre
// confirms it, and the service object hears the result.
class RechargeViewController : public BaseViewController,
                               public ui::TextFieldDelegate,
                               public WapPaymentViewControllerDelegate,
                               public ui::AlertViewDelegate,
                               public PayQvNSURLConnectionDelegate {
public:
    static constexpr double kKeyboardContentHeight = 590;
    static constexpr double kPlainContentHeight = 363;

    RechargeViewController();
    ~RechargeViewController() override;
    std::string typeName() const override { return "RechargeViewController"; }

    std::shared_ptr<PayQvRechargeOrder> payOrder;
    void setPayOrder(std::shared_ptr<PayQvRechargeOrder> order) { payOrder = std::move(order); }
    // The request sent last: 1 bid limit, 2 create (app channels), 3 confirm, 5 create (web).
    int32_t currentRequestIndex = 0;
    bool isHaveDian = false;
    std::optional<PayQvResult> errorResult;
    std::shared_ptr<PayQvHttpUtil> httpUtil;
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::ScrollView> mainScroll;

    void viewDidLoad() override;
    // The scroll view fills the view as it is laid out (under the navigation bar).
    void viewDidLayoutSubviews() override;
    void configNav();
    void configSubviews();

    // ---- choosing
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void resignResponder();
    void keyboardAppear();
    void keyboardHidden();

    // ---- the flow
    void gotoPayment();
    // The create-order form for an amount ("%.2f"); fills the order's absent texts first.
    fd::Value parameters(const std::string& money);
    void requestActivityInfo(const std::string& money);
    void checkappbidlimitSuccess(const std::string& reply);
    void showAPPbidlimitMoreMoney(const std::string& money, const std::string& giftMoney);
    void requestSignInfo(const std::string& money);
    void createRechargeSuccess(const std::string& reply);
    void continueRechargeSignInfo() override;
    void paymentWithApp(const fd::Value& appinfo);
    void weixinPay(const fd::Value& appinfo);
    void aliPay(const fd::Value& appinfo);
    void aliWap();
    void requestWAPInfo(const std::string& money);
    void createWAPRechargeSuccess(const std::string& reply);
    void gotoWap(const std::string& html);
    void wapPaymentUpdate(const std::map<std::string, std::string>& result) override;
    void weixinSuccessCallback() override;
    void weixinFailedCallback() override;
    void queryOrderInfo() override;
    void queryOrderSuccess(const std::string& reply);

    // ---- outcomes
    void payQvSuccess();
    void payQvErrorCommon(const std::string& message);
    void payQvFailed() override;
    void showPayErrorAlert();
    void dismissPayView(const PayQvResult& result);
    void showProxyAlert(const fd::Value& reply);
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- replies (the transport's delegate)
    void connectionDidFinishLoadingWithResponseMessage(const std::string& reply,
                                                       const PayQvConnection& connection) override;
    void connectionDidFinishLoadingWithErrorMessage(const std::string& message,
                                                    const PayQvConnection& connection) override;

    // The amount box and the channel box (tests read their frames).
    ui::View* amountBox() const { return amountBox_.get(); }
    ui::View* channelBox() const { return channelBox_.get(); }

    static constexpr const char* kTitleText = "Qv充值";
    static constexpr const char* kPlaceholder = "请输入充值金额";
    static constexpr const char* kEmptyAmount = "请输入您要充值的金额";
    static constexpr const char* kBadAmount = "请输入正确的充值金额";
    static constexpr const char* kTooMuch = "充值金额最大为壹佰万元";
    static constexpr const char* kBadType = "无效的充值类型";
    static constexpr const char* kSucceeded = "充值成功";
    static constexpr const char* kFailed = "充值失败";

private:
    void send(const std::string& path, const fd::Value& parameters);
    // The field's amount as "%.2f".
    std::string fieldMoney() const;
    std::shared_ptr<ui::View> makeChannelRow(int tag, const char* icon, const char* title, const char* hint,
                                             double top, double boxWidth, bool separator);

    std::shared_ptr<ui::View> amountBox_, channelBox_;
    fd::ObserverToken keyboardShow_, keyboardHide_;
};

}  // namespace payqv

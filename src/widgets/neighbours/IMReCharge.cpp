#include "widgets/neighbours/IMReCharge.h"

#include "storage/memory/IMMemMgr.h"
#include "widgets/neighbours/IMPayModel.h"
#include "widgets/IMUIUtility.h"

std::vector<IMReCharge::Order>& IMReCharge::orders() {
    static std::vector<Order> all;
    return all;
}

std::vector<IMReCharge::Payment>& IMReCharge::payments() {
    static std::vector<Payment> all;
    return all;
}

void IMReCharge::imTesselPayWithDataWithDescWithBackUrl(const std::string& productName,
                                                        std::shared_ptr<IMPayModel> order, const std::string& desc,
                                                        const std::string& backUrl) {
    payments().push_back({productName, std::move(order), desc, backUrl});
    presentRechargeScreen();
}

void IMReCharge::presentRechargeScreen() {
    auto screen = screen_.lock();
    if (!screen) return;
    rechargeScreen_ = std::make_shared<ui::ViewController>();
    rechargeScreen_->setTitle("充值");
    screen->presentViewController(rechargeScreen_, true);
}

void IMReCharge::imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(const std::string& productName,
                                                                          int rechargeType, const std::string& desc,
                                                                          float money, bool edit,
                                                                          std::optional<std::string> merchantId) {
    auto& user = IMMemMgr::sharedInstance();
    if (user.bCloseQvPay) {
        IMUIUtility::showOkAlertViewTitleMesageCallback("确认", "", kPaymentClosedText, nullptr);
        return;
    }
    orders().push_back({productName, rechargeType, desc, money, edit, std::move(merchantId), user.bOpenWechat,
                        user.bOpenAlipay});
    presentRechargeScreen();
}

void IMReCharge::closeRechargeScreen(std::optional<bool> paid) {
    if (rechargeScreen_) rechargeScreen_->dismissViewController(true);
    rechargeScreen_.reset();
    auto d = delegate.lock();
    if (!d || !paid) return;
    if (*paid)
        d->reChargeSuccessCallBack();
    else
        d->reChargeFailCallBack();
}

/*
 * Requests the account's balance and turns the reply into one of two delegate calls. The envelope
 * is read by PromotionReply, and the static deliver functions need no proxy object.
 */
#include "promotion/records/IMBlanceProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "promotion/records/PromotionReply.h"

std::string IMBlanceProxy::balanceURL() {
    // Account types 1 and 2.
    return ServiceHosts::shared().webApiHost() + kPathFormat + "1" + "," + "2";
}

void IMBlanceProxy::reqUserBalance() {
    // The callbacks capture the weak delegate, not the proxy, so the proxy may be gone when the
    // reply comes. A delegate set after this call does not receive it.
    auto target = delegate;
    PromotionReply::send(
        "GET", balanceURL(), fd::Value(), [target](const fd::Value& reply) { deliverBalanceReply(target, reply); },
        [target] { deliverBalanceFailure(target); });
}

void IMBlanceProxy::deliverBalanceReply(const std::weak_ptr<IMBlanceProxyDelegate>& delegate, const fd::Value& reply) {
    auto d = delegate.lock();
    if (!d) return;
    // A null reply counts as a success and delivers null as the balance.
    if (!PromotionReply::succeeded(reply))
        d->reqUserBalanceFail(PromotionReply::errMsg(reply));
    else
        d->reqUserBalanceSuccess(PromotionReply::respData(reply));
}

void IMBlanceProxy::deliverBalanceFailure(const std::weak_ptr<IMBlanceProxyDelegate>& delegate) {
    if (auto d = delegate.lock()) d->reqUserBalanceFail(PromotionReply::systemError());
}

double IMBlanceProxy::balanceYuan(const fd::Value& balance) {
    if (balance.is_number() || balance.is_string()) return ValueReading::doubleValue(balance);
    return 0;
}

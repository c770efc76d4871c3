#pragma once

#include "foundation/Value.h"

#include <memory>
#include <string>

class IMBlanceProxyDelegate {
public:
    virtual ~IMBlanceProxyDelegate() = default;
    // The balance in yuan as the reply gave it (a number, a numeric text or null).
    virtual void reqUserBalanceSuccess(const fd::Value& balance) { (void)balance; }
    virtual void reqUserBalanceFail(const std::string& message) { (void)message; }
};

// The account's promotion balance (account types 1 and 2).
class IMBlanceProxy {
public:
    static constexpr const char* kPathFormat = "/comm/pmc/balance?type=";

    std::weak_ptr<IMBlanceProxyDelegate> delegate;
    void setDelegate(std::weak_ptr<IMBlanceProxyDelegate> d) { delegate = std::move(d); }

    void reqUserBalance();

    // The balance address under the web API base.
    static std::string balanceURL();
    // Reads one balance reply (null for a transport failure's message) into the delegate.
    static void deliverBalanceReply(const std::weak_ptr<IMBlanceProxyDelegate>& delegate, const fd::Value& reply);
    static void deliverBalanceFailure(const std::weak_ptr<IMBlanceProxyDelegate>& delegate);
    // A balance value read as yuan: a number or numeric text; anything else 0.
    static double balanceYuan(const fd::Value& balance);
};

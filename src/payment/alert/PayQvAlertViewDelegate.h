#pragma once

namespace payqv {

// What the alert card asks of its owner. The card calls an operation only when the delegate
// answers respondsTo for it; a button whose operation is not answered does nothing.
class PayQvAlertViewDelegate {
public:
    enum class Operation { ClosePaymentView, ContinuePaymentAndRecharge, CancelPayQvAlertView };
    virtual ~PayQvAlertViewDelegate() = default;
    virtual bool respondsTo(Operation) const { return false; }
    virtual void closePaymentView() {}
    virtual void continuePaymentAndRecharge() {}
    virtual void cancelPayQvAlertView() {}
};

}  // namespace payqv

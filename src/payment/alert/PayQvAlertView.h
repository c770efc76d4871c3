#pragma once

#include "payment/alert/PayQvAlertViewDelegate.h"
#include "foundation/ValueFwd.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}  // namespace ui

namespace payqv {

// The module's modal card over a half-transparent black layer: the agent face (agents to pay
// or recharge through, one close button) or the gift face (recharge bonus, cancel and continue).
class PayQvAlertView : public ui::View {
public:
    static constexpr int kGiftCardTag = 101;
    static constexpr int kProxyCardTag = 102;
    static constexpr double kCardWidth = 280;
    static constexpr double kCardHeight = 233;
    static constexpr double kFadeDuration = 0.3;
    // Accessibility labels of the card's buttons.
    static constexpr const char* kCloseLabel = "关闭";
    static constexpr const char* kCancelLabel = "取消";
    static constexpr const char* kContinueLabel = "继续";

    explicit PayQvAlertView(const ui::Rect& frame);
    ~PayQvAlertView() override;
    std::string typeName() const override { return "PayQvAlertView"; }

    std::weak_ptr<PayQvAlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PayQvAlertViewDelegate> d) { delegate_ = std::move(d); }

    // Agent face: title, message and the "proxyinfo" object ("proxyname", "linkman", "tel",
    // "mobile"; a missing entry shows empty).
    void showProxyInfoViewMessageProxyInfo(const std::string& title, const std::string& message,
                                           const fd::Value& proxyInfo);
    // Gift face: title, the amount to recharge and the bonus, shown as given.
    void showGiftAlertViewOrderMoneyGiftMoney(const std::string& title, const std::string& orderMoney,
                                              const std::string& giftMoney);

    // Animated: fades in from alpha 0 over 0.3 s; not animated: nothing changes.
    void show(bool animated);
    // Animated: fades out over 0.3 s, then leaves its superview; else hides and leaves at once.
    void hiden(bool animated);
    // Centres the gift card, else the agent card, on the superview's centre.
    void updateImageCenter();

    void closeButtonTaped();
    void continuePayTaped();
    void cancelAlertViewTaped();

    // The cards (nullptr until built).
    ui::ImageView* giftCard() const { return giftCard_.get(); }
    ui::ImageView* proxyCard() const { return proxyCard_.get(); }

private:
    std::shared_ptr<ui::ImageView> makeCard(int tag, const std::string& title);
    void ask(PayQvAlertViewDelegate::Operation op);

    std::weak_ptr<PayQvAlertViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> giftCard_, proxyCard_;
};

}  // namespace payqv

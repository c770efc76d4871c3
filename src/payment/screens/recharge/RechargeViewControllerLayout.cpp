// The recharge screen's composition: title, amount box, channel box, pay button.
#include "payment/screens/recharge/RechargeViewController.h"

#include "foundation/NotificationCenter.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/ScreenLayout.h"
#include "payment/tools/PayQvTools.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <cstdlib>

namespace payqv {

namespace {

using screenlayout::kText;
using screenlayout::kGrey;

}  // namespace

// Without an order the title gets no font and no colour of its own: nullopt goes to titleView for
// both.
void RechargeViewController::configNav() {
    navigationItem().setTitleView(screenlayout::titleView(payOrder ? payOrder->titleFont : std::nullopt,
                                                          payOrder ? payOrder->titleColor : std::nullopt, kTitleText,
                                                          "recharge_title", {0, 0, 62, 19}));
}

// Builds one 50-point channel row at `top` and remembers its check button under the channel's
// member. Both buttons in the row run the same handler, which passes the pressed one to
// selectedType: the check carries `tag`, the row-wide button `tag + 100`.
std::shared_ptr<ui::View> RechargeViewController::makeChannelRow(int tag, const char* icon, const char* title,
                                                                 const char* hint, double top, double boxWidth,
                                                                 bool separator) {
    auto row = ui::make<ui::View>(ui::Rect{0, top, boxWidth, 50});
    row->setBackgroundColor(ui::Color::clear());
    // The line lies on the row's own top edge, so it is wanted only when another row stands above.
    if (separator) row->addSubview(screenlayout::line({6, 0, boxWidth - 12, 0.5}));
    auto iconView = ui::make<ui::ImageView>(PayQvTools::getImageFromBundle(icon));
    iconView->setFrame({10, 10, 29, 29});
    row->addSubview(iconView);
    row->addSubview(screenlayout::label({44, 10, 200, 12}, title, 12, kText));
    row->addSubview(screenlayout::label({44, 26, 200, 10}, hint, 9, kGrey));

    // The buttons hang below mainScroll, which this controller owns, so a handler holding a strong
    // pointer would keep the controller alive in a cycle. shared_from_this also means the
    // controller must already be owned by a shared_ptr here.
    std::weak_ptr<RechargeViewController> weak =
        std::static_pointer_cast<RechargeViewController>(shared_from_this());
    auto choose = [weak](ui::Control& sender) {
        // The cast holds because `choose` is attached to nothing but the two ui::Button objects
        // below.
        if (auto self = weak.lock()) self->selectedType(static_cast<ui::Button&>(sender));
    };
    auto check = ui::make<ui::Button>();
    check->setFrame({boxWidth - 35, 12, 25, 25});
    check->setBackgroundImage(PayQvTools::getImageFromBundle("unselected_l"), ui::StateNormal);
    check->setBackgroundImage(PayQvTools::getImageFromBundle("selected_l"), ui::StateSelected);
    check->setBackgroundImage(PayQvTools::getImageFromBundle("selected_l"), ui::StateSelected | ui::StateHighlighted);
    check->setTag(tag);
    check->addTarget(this, choose, ui::TouchUpInside);
    row->addSubview(check);
    // Widens the touch area to nearly the whole row. Its frame covers the check's too: in a
    // 300-point box it spans x 10 to 290 and y 10 to 40, the check x 265 to 290 and y 12 to 37.
    // Either tag can therefore reach selectedType.
    auto rowButton = ui::make<ui::Button>();
    rowButton->setFrame({10, 10, boxWidth - 20, 30});
    rowButton->setBackgroundColor(ui::Color::clear());
    rowButton->setTag(tag + 100);
    rowButton->setAccessibilityLabel(title);
    rowButton->addTarget(this, choose, ui::TouchUpInside);
    row->addSubview(rowButton);
    // A channel that is not shown gets no row, so its member is not assigned here.
    if (tag == kTypeWeChat) weixin = check;
    if (tag == kTypeAlipay) payApp = check;
    if (tag == kTypeWap) payWap = check;
    return row;
}

// Layout can run before configSubviews has made the scroll view, hence the check.
void RechargeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    if (mainScroll) mainScroll->setFrame(view()->bounds());
}

// Builds the screen from top to bottom using the view's width at the time of the call. Later
// layout passes resize the scroll view alone; the boxes inside keep the frames given here.
void RechargeViewController::configSubviews() {
    const double width = view()->bounds().size.width;
    mainScroll = ui::make<ui::ScrollView>(view()->bounds());
    mainScroll->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<RechargeViewController> weak =
        std::static_pointer_cast<RechargeViewController>(shared_from_this());
    // A recognizer can report several states for one gesture; acting on Ended alone gives up the
    // keyboard once per tap.
    mainScroll->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->resignResponder();
    }));
    view()->addSubview(mainScroll);

    // The amount.
    amountBox_ = screenlayout::card({10, 15, width - 20, 40});
    amountBox_->addSubview(screenlayout::label({10, 10, 100, 20}, "充值金额(元)：", 12, kText));
    // In a 320-point view the box is 300 wide and the field 180, so its right edge is at 280 and
    // 20 points stay free.
    textField = ui::make<ui::TextField>(ui::Rect{100, 10, width - 140, 20});
    textField->setPlaceholder(kPlaceholder);
    textField->setFont(ui::Font::systemFont(15));
    textField->setTextColor(kText);
    textField->setTextAlignment(ui::TextAlignment::Right);
    textField->setKeyboardType(ui::KeyboardType::DecimalPad);
    textField->setReturnKeyType(ui::ReturnKeyType::Done);
    textField->setAccessibilityLabel(kPlaceholder);
    textField->delegate = std::static_pointer_cast<RechargeViewController>(shared_from_this());
    textField->setEnabled(payOrder && payOrder->isMoneyEditable);
    // Only a positive amount is prefilled, and as the order spells it: "12.50" appears unchanged,
    // while "0.00" or text that is no number leaves the placeholder showing.
    if (payOrder && payOrder->orderMoney && std::atof(payOrder->orderMoney->c_str()) > 0)
        textField->setText(*payOrder->orderMoney);
    amountBox_->addSubview(textField);
    mainScroll->addSubview(amountBox_);

    mainScroll->addSubview(screenlayout::label({15, 67, 100, 15}, "支付方式", 12, kText));

    // The channels, in their fixed order; a hidden one lets the rows below move up.
    const bool showWX = payOrder && payOrder->isShowWXPay, showApp = payOrder && payOrder->isShowAliPay,
               showWap = payOrder && payOrder->isShowWapPay;
    const double boxWidth = width - 20;
    // Three rows need 152 points and each hidden one takes off 50: two rows give 102, one gives
    // 52, and none, as without an order, leaves 2.
    const double boxHeight = 152 - 50 * ((showWX ? 0 : 1) + (showApp ? 0 : 1) + (showWap ? 0 : 1));
    channelBox_ = screenlayout::card({10, 84, boxWidth, boxHeight});
    if (showWX)
        channelBox_->addSubview(makeChannelRow(kTypeWeChat, "weixin", "微信支付", "推荐已在微信中绑定银行卡的用户使用",
                                               0, boxWidth, false));
    if (showApp)
        channelBox_->addSubview(makeChannelRow(kTypeAlipay, "zhifubao_app", "支付宝支付",
                                               "推荐有支付宝账号的用户使用", showWX ? 51 : 0, boxWidth, showWX));
    // The offset adds up the rows above: 101 below both others, 50 below WeChat alone, 51 below
    // the Alipay app alone, 0 when first. With all three the last row ends at 151, inside the
    // 152-point box.
    if (showWap)
        channelBox_->addSubview(makeChannelRow(kTypeWap, "zhifubao_app", "支付宝网页支付",
                                               "推荐有支付宝账号的用户使用", (showWX ? 50 : 0) + (showApp ? 51 : 0),
                                               boxWidth, showWX || showApp));
    mainScroll->addSubview(channelBox_);

    // The button follows the channel box. With three rows it starts at 84 + 152 + 10 = 246, and
    // the content height set below is 246 + 117 = 363, the value of kPlainContentHeight.
    const double payTop = 84 + boxHeight + 10;
    payButton = screenlayout::payButton({10, payTop, width - 20, 43}, kPayButtonTag);
    payButton->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->gotoPayment();
        },
        ui::TouchUpInside);
    mainScroll->addSubview(payButton);
    mainScroll->setContentSize({width, payTop + 117});
}

// The taller content, 590 instead of 363, gives 227 more points to scroll, so the lower controls
// can be moved clear of the keyboard.
void RechargeViewController::keyboardAppear() {
    if (mainScroll) mainScroll->setContentSize({view()->bounds().size.width, kKeyboardContentHeight});
}

// Goes back to the height that configSubviews works out for three channels.
void RechargeViewController::keyboardHidden() {
    if (mainScroll) mainScroll->setContentSize({view()->bounds().size.width, kPlainContentHeight});
}

void RechargeViewController::resignResponder() {
    if (textField) textField->resignFirstResponder();
}

// The return key ends editing just as a tap on the background does through resignResponder.
bool RechargeViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

}  // namespace payqv

// The payment screen's composition: title, order card, account card, channel card, pay button.
#include "payment/screens/payment/PaymentViewController.h"

#include "payment/orders/PayQvOrder.h"
#include "payment/screens/ScreenLayout.h"
#include "payment/tools/PayQvTools.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"

#include <cmath>

namespace payqv {

namespace {

using screenlayout::kGrey;
// The components are fractions of 1, hence the division by 255. Used for the order total and the
// sum still to pay.
const ui::Color kPaymentOrange = ui::Color::rgba(0xED / 255.0, 0x6D / 255.0, 0x06 / 255.0);

std::shared_ptr<ui::Label> paymentLabel(const ui::Rect& frame, const std::string& text, double size = 12,
                                        ui::Color colour = screenlayout::kText) {
    return screenlayout::label(frame, text, size, colour);
}

std::shared_ptr<ui::View> paymentLine(double y, double width) { return screenlayout::line({0, y, width, 0.5}); }

// The height of a 12-point text wrapped in `width`, limited to 1000.
double paymentTextHeight(const std::string& text, double width) {
    // An absent product name takes no height, so the order card shrinks to its fixed 75 points.
    if (text.empty()) return 0;
    return ui::measureText(text, ui::Font::systemFont(12), {width, 1000}).height;
}

}  // namespace

// Without an order the font and colour are passed as absent, and the title text stays the same.
void PaymentViewController::configNav() {
    navigationItem().setTitleView(screenlayout::titleView(payOrder ? payOrder->titleFont : std::nullopt,
                                                          payOrder ? payOrder->titleColor : std::nullopt, kTitleText,
                                                          "title_view", {0, 0, 80, 18}));
}

// Builds one 50-point row at `top` inside the channel card. The radio shows the choice, and a
// clear button over it widens the tap area. Both run the same handler, so selectedType receives
// either the channel's tag or that tag plus 100.
std::shared_ptr<ui::View> PaymentViewController::makeChannelRow(int tag, const char* icon, const char* title,
                                                                const char* hint, double top, double width,
                                                                bool separator) {
    auto row = ui::make<ui::View>(ui::Rect{0, top, width, 50});
    row->setBackgroundColor(ui::Color::clear());
    if (separator) row->addSubview(paymentLine(0, width));
    auto iconView = ui::make<ui::ImageView>(PayQvTools::getImageFromBundle(icon));
    iconView->setFrame({10, 10.5, 29, 29});
    row->addSubview(iconView);
    row->addSubview(paymentLabel({44, 10, 200, 14}, title));
    row->addSubview(paymentLabel({44, 27, 220, 11}, hint, 9, kGrey));

    // The view tree holds these handlers and the controller holds the view tree, so a strong
    // capture would keep the controller alive for good. shared_from_this also needs the controller
    // to be owned by a shared_ptr already, which rules out calling this from the constructor.
    std::weak_ptr<PaymentViewController> weak = std::static_pointer_cast<PaymentViewController>(shared_from_this());
    auto choose = [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->selectedType(static_cast<ui::Button&>(sender));
    };
    auto radio = ui::make<ui::Button>();
    radio->setFrame({width - 35, 12.5, 25, 25});
    radio->setImage(PayQvTools::getImageFromBundle("unselected_l"), ui::StateNormal);
    radio->setImage(PayQvTools::getImageFromBundle("selected_l"), ui::StateSelected);
    // Selected-and-pressed and selected-and-disabled are states of their own. Registering the
    // image for both keeps the mark visible while the radio is touched or switched off.
    radio->setImage(PayQvTools::getImageFromBundle("selected_l"), ui::StateSelected | ui::StateHighlighted);
    radio->setImage(PayQvTools::getImageFromBundle("selected_l"), ui::StateSelected | ui::StateDisabled);
    radio->setTag(tag);
    radio->addTarget(this, choose, ui::TouchUpInside);
    row->addSubview(radio);
    // Lies over the radio button, so that a tap anywhere on the row reaches it.
    auto rowButton = ui::make<ui::Button>();
    // Spans the full width and y 10 to 40 of the row, which includes the radio's area (12.5 to
    // 37.5).
    rowButton->setFrame({0, 10, width, 30});
    rowButton->setBackgroundColor(ui::Color::clear());
    // The offset keeps this tag distinct from the radio's, so a lookup by the channel's tag finds
    // the radio.
    rowButton->setTag(tag + 100);
    rowButton->setAccessibilityLabel(title);
    rowButton->addTarget(this, choose, ui::TouchUpInside);
    row->addSubview(rowButton);
    // The radio is kept under its channel so that the selection can be updated later. A channel
    // that gets no row leaves its field untouched here, so users of these fields have to allow for
    // null.
    if (tag == kTypeWeChat) weixin = radio;
    if (tag == kTypeAlipay) payApp = radio;
    if (tag == kTypeWap) payWap = radio;
    return row;
}

void PaymentViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // Layout can run before configSubviews has created the scroll view. Only the frame follows the
    // view; the content size is set by configSubviews and updateMerName.
    if (mainScrollView) mainScrollView->setFrame(view()->bounds());
}

// Builds the screen from top to bottom, with `bottom` as the lower edge of the last card. Each
// further section puts its heading 12 points below that edge and its card 29 points below. The
// order has to be set beforehand, because its texts and flags are read once here; without an order
// there is no account card and no channel row.
void PaymentViewController::configSubviews() {
    const double viewWidth = view()->bounds().size.width, width = viewWidth - 20;
    mainScrollView = ui::make<ui::ScrollView>(view()->bounds());
    mainScrollView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(mainScrollView);
    std::weak_ptr<PaymentViewController> weak = std::static_pointer_cast<PaymentViewController>(shared_from_this());

    // The order.
    firstTitleLabel = paymentLabel({15, 10, 100, 15}, "订单详情");
    mainScrollView->addSubview(firstTitleLabel);
    const std::string product = payOrder && payOrder->productName ? *payOrder->productName : std::string();
    // Rounded up to whole points so the last line is not cut. The name starts at y 65 in the card,
    // and the 75 leaves 10 points under it: a height of 15 gives a card of 90, ending at y 117.
    const double productHeight = std::ceil(paymentTextHeight(product, width - 20));
    firstView = screenlayout::card({10, 27, width, productHeight + 75});
    firstView->addSubview(paymentLabel({10, 10, 100, 15}, "金额总计"));
    amountLabel_ = paymentLabel({width - 210, 8, 200, 18},
                                payOrder && payOrder->orderMoney ? *payOrder->orderMoney : std::string(kNoAmount),
                                15, kPaymentOrange);
    amountLabel_->setTextAlignment(ui::TextAlignment::Right);
    firstView->addSubview(amountLabel_);
    firstView->addSubview(paymentLine(35, width));
    // Starts empty with room for one line; updateMerName supplies the text and makes room for more
    // lines.
    merNameLabel = paymentLabel({10, 45, width - 20, 15}, "");
    merNameLabel->setNumberOfLines(0);
    firstView->addSubview(merNameLabel);
    proNameLabel = paymentLabel({10, 65, width - 20, productHeight}, product, 12, kGrey);
    proNameLabel->setNumberOfLines(0);
    firstView->addSubview(proNameLabel);
    mainScrollView->addSubview(firstView);
    // Assigned rather than appended, so the list starts afresh. This label's frame is relative to
    // the card while later entries are relative to the scroll view; that works because
    // updateMerName shifts each by the same distance. Views added below the merchant line must
    // join this list or they will be overlapped.
    belowMerchant_ = {proNameLabel};
    double bottom = firstView->frame().maxY();

    // The account.
    if (payOrder && payOrder->isShowAccountInfo) {
        // When the order hides the account, this block is skipped and the checkbox and balance
        // labels are not created, so code that updates them needs a null check.
        secondTitleLabel = paymentLabel({15, bottom + 12, 100, 15}, "账户信息");
        mainScrollView->addSubview(secondTitleLabel);
        secondView = screenlayout::card({10, bottom + 29, width, 64});
        checkBoxButton = ui::make<ui::Button>();
        checkBoxButton->setFrame({10, 10, 17, 15});
        checkBoxButton->setImage(PayQvTools::getImageFromBundle("checkbox_l"), ui::StateNormal);
        checkBoxButton->setImage(PayQvTools::getImageFromBundle("checkedbox_l"), ui::StateSelected);
        checkBoxButton->setImage(PayQvTools::getImageFromBundle("checkedbox_l"),
                                 ui::StateSelected | ui::StateHighlighted);
        checkBoxButton->setTag(kCheckBoxTag);
        // Using the balance is the initial choice. The button's state and the flag describe the
        // same thing and have to change together.
        checkBoxButton->setSelected(true);
        isSelectedCheckbox = true;
        auto toggle = [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->selectedCheckbox(static_cast<ui::Button&>(sender));
        };
        checkBoxButton->addTarget(this, toggle, ui::TouchUpInside);
        secondView->addSubview(checkBoxButton);
        balanceLabel = paymentLabel({32, 10, 150, 15}, "推广余额");
        secondView->addSubview(balanceLabel);
        auto over = ui::make<ui::Button>();
        // Widens the tap area from the 17 by 15 box to 100 by 23 points, covering the box and the
        // start of its caption. It shares the toggle handler but has its own tag, so the sender is
        // not necessarily the checkbox itself.
        over->setFrame({5, 6, 100, 23});
        over->setBackgroundColor(ui::Color::clear());
        over->setTag(kCheckBoxButtonTag);
        over->setAccessibilityLabel("推广余额");
        over->addTarget(this, toggle, ui::TouchUpInside);
        secondView->addSubview(over);
        balanceAmountLabel = paymentLabel({width - 160, 10, 150, 15}, kNoAmount);
        balanceAmountLabel->setTextAlignment(ui::TextAlignment::Right);
        secondView->addSubview(balanceAmountLabel);
        secondView->addSubview(paymentLine(32, width));
        secondView->addSubview(paymentLabel({10, 40, 100, 15}, "您还需支付"));
        needPayLabel = paymentLabel({width - 160, 40, 150, 15}, kNoAmount, 12, kPaymentOrange);
        needPayLabel->setTextAlignment(ui::TextAlignment::Right);
        secondView->addSubview(needPayLabel);
        mainScrollView->addSubview(secondView);
        belowMerchant_.push_back(secondTitleLabel);
        belowMerchant_.push_back(secondView);
        bottom = secondView->frame().maxY();
    }

    // The channels.
    thirdTitleLabel = paymentLabel({15, bottom + 12, 100, 15}, "支付方式");
    mainScrollView->addSubview(thirdTitleLabel);
    // One entry per channel; the order of the table is the order on screen.
    struct Channel {
        bool shown;
        int tag;
        const char *icon, *title, *hint;
    };
    const Channel channels[] = {
        {payOrder && payOrder->isShowWXPay, kTypeWeChat, "weixin", "微信支付", "推荐已在微信中绑定银行卡的用户使用"},
        {payOrder && payOrder->isShowAliPay, kTypeAlipay, "zhifubao_app", "支付宝支付", "推荐有支付宝账号的用户使用"},
        {payOrder && payOrder->isShowWapPay, kTypeWap, "zhifubao_app", "支付宝网页支付", "推荐有支付宝账号的用户使用"},
    };
    int rows = 0;
    // Counted first because the card's height is needed before the rows are added. Two shown
    // channels give 2 + 100 = 102 points.
    for (const auto& c : channels) rows += c.shown ? 1 : 0;
    thirdView = screenlayout::card({10, bottom + 29, width, 2.0 + 50 * rows});
    int row = 0;
    for (const auto& c : channels) {
        // Hidden channels do not advance `row`, so the shown ones close up at y 1, 51 and 101. The
        // separator is drawn from the second row on, which leaves none above the first.
        if (!c.shown) continue;
        thirdView->addSubview(makeChannelRow(c.tag, c.icon, c.title, c.hint, 1 + 50 * row, width, row > 0));
        ++row;
    }
    mainScrollView->addSubview(thirdView);
    belowMerchant_.push_back(thirdTitleLabel);
    belowMerchant_.push_back(thirdView);

    payButton = screenlayout::payButton({10, thirdView->frame().maxY() + 10, width, 43}, kPayButtonTag);
    payButton->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->gotoPayment();
        },
        ui::TouchUpInside);
    mainScrollView->addSubview(payButton);
    belowMerchant_.push_back(payButton);
    // Leaves 74 points below the 43-point button. updateMerName repeats this formula, so the two
    // must be changed together.
    mainScrollView->setContentSize({viewWidth, payButton->frame().y() + 117});
}

// Shows the merchant name and makes room for it: the previous growth is taken back, the new text
// measured, and the new growth applied to the card and to the views below. It can be called
// repeatedly, and does nothing before configSubviews has run.
void PaymentViewController::updateMerName(const std::string& name) {
    if (!merNameLabel) return;
    merNameLabel->setText(name);
    const double viewWidth = view()->bounds().size.width;
    // The 40 is the card's margin of 10 plus the label's inset of 10, on both sides, so the text
    // is measured at the label's real width.
    const double height = paymentTextHeight(name, viewWidth - 40);
    // Back to one line first, so a second reply does not add up.
    for (auto& v : belowMerchant_) {
        auto f = v->frame();
        f.origin.y -= merchantGrowth_;
        v->setFrame(f);
    }
    // The card contains the label, so it changes height instead of moving.
    if (firstView) {
        auto f = firstView->frame();
        f.size.height -= merchantGrowth_;
        firstView->setFrame(f);
    }
    // Stays 0 for a one-line name, which turns the shifts below into no-ops.
    merchantGrowth_ = 0;
    // More than one line: measured against one line of the font, which is taller than 15 points here.
    const bool lines = height > paymentTextHeight("国", viewWidth - 40) + 0.5;
    auto frame = merNameLabel->frame();
    frame.size.height = lines ? height + 1 : 15;
    merNameLabel->setFrame(frame);
    // The label grew from 15 to height + 1, and this is that difference rounded down. For a height
    // of 29 the label becomes 30 and the growth 15: the label ends at y 75 and the product name
    // moves from 65 to 80, keeping the gap of 5.
    if (lines) merchantGrowth_ = std::floor(height - 14);
    for (auto& v : belowMerchant_) {
        auto f = v->frame();
        f.origin.y += merchantGrowth_;
        v->setFrame(f);
    }
    if (firstView) {
        auto f = firstView->frame();
        f.size.height += merchantGrowth_;
        firstView->setFrame(f);
    }
    // The button has moved with the list, so the scrollable height is derived again from its new
    // position.
    if (mainScrollView && payButton) mainScrollView->setContentSize({viewWidth, payButton->frame().y() + 117});
}

}  // namespace payqv

/*
 * Builds the two faces of the payment alert and passes their button taps to the delegate. Each
 * show...View method makes a fresh card through makeCard, fills it with labels and buttons at
 * fixed positions, and puts it in place of the earlier card of the same face. Taps go through ask,
 * which calls the delegate only for operations it says it answers. The buttons do not dismiss the
 * alert themselves; the owner does that, for example with hiden.
 */
#include "payment/alert/PayQvAlertView.h"

#include "base/DictionaryAdditions.h"
#include "foundation/Value.h"
#include "payment/tools/PayQvTools.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace payqv {

namespace {

ui::Color hexColor(unsigned rgb) {
    return ui::Color::rgba(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

const ui::Color kDark = hexColor(0x333333);
const ui::Color kAlertGrey = hexColor(0x777777);
const ui::Color kRed = hexColor(0xBD2626);

// Makes a 12-point label with a clear background, so the card's picture shows through, and adds it
// to the card. The frame is in the card's coordinates.
std::shared_ptr<ui::Label> addLabel(ui::View& card, ui::Rect frame, const std::string& text, ui::Color color,
                                    int lines = 1, ui::LineBreakMode mode = ui::LineBreakMode::TruncatingTail) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    label->setNumberOfLines(lines);
    label->setLineBreakMode(mode);
    label->setText(text);
    card.addSubview(label);
    return label;
}

// The entry as text; a missing or null entry shows empty.
std::string textOf(const fd::Value& info, const std::string& key) {
    // The helper returns a Value, so its type is checked before it is read as a string.
    fd::Value v = DictionaryAdditions::stringValueForKeyDefaultValue(info, key, fd::Value(""));
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

PayQvAlertView::PayQvAlertView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::white(0, 0.5));
    setUserInteractionEnabled(true);
}

PayQvAlertView::~PayQvAlertView() { delegate_.reset(); }

// Makes the part both faces share: background picture, tag and centred title. The card is returned
// without being added to this view, so the caller can finish it first.
std::shared_ptr<ui::ImageView> PayQvAlertView::makeCard(int tag, const std::string& title) {
    auto card = ui::make<ui::ImageView>(ui::Rect(0, 0, kCardWidth, kCardHeight));
    card->setImage(PayQvTools::getImageFromBundle("alert_bg"));
    // Centred in this view's own bounds as they are now. At 320 by 480 the centre is (160, 240)
    // and the card spans x 20 to 300. A later change of size needs updateImageCenter.
    card->setCenter(ui::Point(bounds().size.width / 2, bounds().size.height / 2));
    card->setUserInteractionEnabled(true);
    card->setTag(tag);
    auto titleLabel = ui::make<ui::Label>(ui::Rect(0, 10, kCardWidth, 15));
    titleLabel->setFont(ui::Font::systemFont(15));
    titleLabel->setTextColor(kDark);
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setText(title);
    card->addSubview(titleLabel);
    return card;
}

void PayQvAlertView::showProxyInfoViewMessageProxyInfo(const std::string& title, const std::string& message,
                                                       const fd::Value& proxyInfo) {
    auto card = makeCard(kProxyCardTag, title);
    addLabel(*card, {15, 45, 250, 30}, message, kDark, 2, ui::LineBreakMode::WordWrap);
    addLabel(*card, {15, 85, 80, 12}, "代理商名称：", kAlertGrey);
    // Two lines high, from 75 to 107, so its middle at 91 matches that of the one-line caption
    // beside it, and it ends where the next row begins. The rows below are 22 apart.
    addLabel(*card, {90, 75, 175, 32}, textOf(proxyInfo, "proxyname"), kDark, 2);
    addLabel(*card, {15, 107, 50, 12}, "联系人：", kAlertGrey);
    addLabel(*card, {60, 107, 175, 12}, textOf(proxyInfo, "linkman"), kDark);
    addLabel(*card, {15, 129, 250, 12}, "座   机：", kAlertGrey);
    addLabel(*card, {60, 129, 175, 12}, textOf(proxyInfo, "tel"), kDark);
    addLabel(*card, {15, 151, 250, 12}, "手   机：", kAlertGrey);
    addLabel(*card, {60, 151, 175, 12}, textOf(proxyInfo, "mobile"), kDark);

    auto close = ui::make<ui::Button>(ui::ButtonType::Custom);
    close->setFrame({15, 172, 249, 45});
    close->setBackgroundImage(PayQvTools::getImageFromBundle("close_button"));
    close->setAccessibilityLabel(kCloseLabel);
    // Captures a plain this: the view holds the card and the card holds the button, so a shared
    // pointer here would keep the view alive in a cycle.
    close->addTarget(this, [this](ui::Control&) { closeButtonTaped(); }, ui::TouchUpInside);
    card->addSubview(close);

    // Showing this face again replaces its card instead of stacking a second one. The gift card is
    // not touched.
    if (proxyCard_) proxyCard_->removeFromSuperview();
    proxyCard_ = card;
    addSubview(card);
}

void PayQvAlertView::showGiftAlertViewOrderMoneyGiftMoney(const std::string& title, const std::string& orderMoney,
                                                          const std::string& giftMoney) {
    auto card = makeCard(kGiftCardTag, title);
    addLabel(*card, {15, 45, 250, 30}, "您好，现在直销城市VIP用户有推广余额充值返优惠活动", kDark, 2,
             ui::LineBreakMode::WordWrap);
    addLabel(*card, {15, 85, 100, 12}, "您的充值金额为：", kRed);
    // The amounts are shown exactly as passed, so the caller formats them and adds the unit.
    addLabel(*card, {115, 85, 160, 12}, orderMoney, kRed);
    addLabel(*card, {15, 107, 140, 12}, "您将获得系统赠送优惠：", kRed);
    addLabel(*card, {150, 107, 150, 12}, giftMoney, kRed);
    addLabel(*card, {15, 129, 250, 32}, "赠送优惠将在您完成充值后加入您的账号，请耐心等候！", kDark, 2);

    auto cancel = ui::make<ui::Button>(ui::ButtonType::Custom);
    // The two buttons span x 15 to 135 and 145 to 265, which leaves margins of 15 on the 280-wide
    // card and a gap of 10. Their bottom edge, 175 + 42 = 217, equals that of the agent face's
    // close button.
    cancel->setFrame({15, 175, 120, 42});
    cancel->setBackgroundImage(PayQvTools::getImageFromBundle("cancel_button"));
    cancel->setAccessibilityLabel(kCancelLabel);
    cancel->addTarget(this, [this](ui::Control&) { cancelAlertViewTaped(); }, ui::TouchUpInside);
    card->addSubview(cancel);
    auto go = ui::make<ui::Button>(ui::ButtonType::Custom);
    go->setFrame({145, 175, 120, 42});
    go->setBackgroundImage(PayQvTools::getImageFromBundle("continue_button"));
    go->setAccessibilityLabel(kContinueLabel);
    go->addTarget(this, [this](ui::Control&) { continuePayTaped(); }, ui::TouchUpInside);
    card->addSubview(go);

    if (giftCard_) giftCard_->removeFromSuperview();
    giftCard_ = card;
    addSubview(card);
}

// Changes only the alpha; the caller adds the view to a superview and picks the face itself.
void PayQvAlertView::show(bool animated) {
    if (!animated) return;
    setAlpha(0);
    ui::View::animate(kFadeDuration, [this] { setAlpha(1); });
}

void PayQvAlertView::hiden(bool animated) {
    if (!animated) {
        setHidden(true);
        removeFromSuperview();
        return;
    }
    // The view may be destroyed before the fade ends. The weak pointer lets the completion notice
    // that, and locking it keeps the view alive while it leaves its superview.
    std::weak_ptr<View> weak = weak_from_this();
    ui::View::animate(kFadeDuration, [this] { setAlpha(0); },
                      [weak](bool) {
                          if (auto self = weak.lock()) self->removeFromSuperview();
                      });
}

// Does nothing before a face has been built or while the view has no superview.
void PayQvAlertView::updateImageCenter() {
    ui::ImageView* card = giftCard_ ? giftCard_.get() : proxyCard_.get();
    if (!card || !superview()) return;
    // Matters when this view does not fill its superview: with a 320 by 480 superview and this
    // view at (0, 20), the centre (160, 240) becomes (160, 220) here.
    ui::Rect b = superview()->bounds();
    // The superview's centre, in this view's coordinates.
    card->setCenter(convertPointFrom(ui::Point(b.x() + b.width() / 2, b.y() + b.height() / 2), superview()));
}

// Locking keeps the delegate alive during the call. respondsTo is false by default, so a delegate
// has to override it as well as the operation's method. A new Operation needs its own case here,
// or its button does nothing. No member of this view is used after the delegate returns.
void PayQvAlertView::ask(PayQvAlertViewDelegate::Operation op) {
    auto d = delegate_.lock();
    if (!d || !d->respondsTo(op)) return;
    switch (op) {
        case PayQvAlertViewDelegate::Operation::ClosePaymentView: d->closePaymentView(); break;
        case PayQvAlertViewDelegate::Operation::ContinuePaymentAndRecharge: d->continuePaymentAndRecharge(); break;
        case PayQvAlertViewDelegate::Operation::CancelPayQvAlertView: d->cancelPayQvAlertView(); break;
    }
}

void PayQvAlertView::closeButtonTaped() { ask(PayQvAlertViewDelegate::Operation::ClosePaymentView); }
void PayQvAlertView::continuePayTaped() { ask(PayQvAlertViewDelegate::Operation::ContinuePaymentAndRecharge); }
void PayQvAlertView::cancelAlertViewTaped() { ask(PayQvAlertViewDelegate::Operation::CancelPayQvAlertView); }

}  // namespace payqv

/*
 * Gives the module's screens their shared behaviour: the bar and back button, alerts and progress
 * over the flow, the channel choice, and the ways out. There are two exits, and both end in the
 * service's finishedPayment: closeVC reports a user close without a result, while
 * dismissWithResult carries an outcome and reports it once the dismissal completes. Callbacks from
 * the back button and from the Alipay hand-over hold the screen weakly, so a late one finds
 * nothing and stops. The screen must be owned by a shared_ptr before it loads, because these paths
 * use weak_from_this and shared_from_this.
 */
#include "payment/screens/BaseViewController.h"

#include "foundation/Device.h"
#include "foundation/NumberFormat.h"
#include "foundation/Value.h"
#include "payment/alert/PayQvAlertView.h"
#include "payment/service/PayQv.h"
#include "payment/tools/PayQvHUD.h"
#include "payment/tools/PayQvTools.h"
#include "payment/wap/WapPaymentViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace payqv {

namespace {

// Colour parts run from 0 to 1, so 241 / 255.0 gives about 0.945; with two integers the division
// would give 0.
const ui::Color kBackground = ui::Color::rgba(241 / 255.0, 241 / 255.0, 241 / 255.0);
const ui::Color kDefaultBar = ui::Color::rgba(35 / 255.0, 39 / 255.0, 54 / 255.0);

}  // namespace

BaseViewController::BaseViewController() = default;

BaseViewController::~BaseViewController() {
    // The host's shared button outlives this screen.
    if (auto* button = dynamic_cast<ui::Control*>(backButton_.get())) button->removeTarget(this);
    // The alert sits in the overlay host's view, which can outlive this screen, so its link back
    // is cut here.
    if (alertView) alertView->setDelegate({});
}

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(kBackground);

    auto& service = PayQv::payQvDefaultService();
    ui::NavigationBar* bar = navigationController() ? &navigationController()->navigationBar() : nullptr;
    // atoi reads only the leading number: "12.4" gives 12, and a text without one gives 0, which
    // leaves the bar's picture untouched.
    if (bar && std::atoi(fd::Device::current().systemVersion().c_str()) >= 5) {
        std::shared_ptr<ui::Image> image = service.navigationBarBgImage();
        bar->setBackgroundImage(image ? image : PayQvTools::createImageWithColor(kDefaultBar));
    }

    // The button keeps this closure. A strong pointer would tie the screen's life to the host's
    // button, and the destructor that removes the target would not run.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The host's button is shared by every screen of the stack: only the top one closes.
    auto close = [weak](ui::Control&) {
        auto self = std::dynamic_pointer_cast<BaseViewController>(weak.lock());
        if (!self) return;
        auto* nav = self->navigationController();
        if (nav && nav->topViewController() != self.get()) return;
        self->closeVC();
    };
    if (auto hostButton = service.navigationBarBackButton()) {
        // The target is registered under `this`, the same key the destructor removes it by.
        hostButton->addTarget(this, close, ui::TouchUpInside);
        backButton_ = hostButton;
    } else {
        auto button = ui::make<ui::Button>(ui::ButtonType::Custom);
        button->setFrame({0, 10, 10, 25});
        auto back = PayQvTools::getImageFromBundle("back");
        button->setImage(back, ui::StateNormal);
        button->setImage(back, ui::StateHighlighted);
        button->setContentMode(ui::ContentMode::ScaleAspectFill);
        button->imageView().setContentMode(ui::ContentMode::ScaleAspectFill);
        button->setAccessibilityLabel(kBackLabel);
        button->addTarget(this, close, ui::TouchUpInside);
        backButton_ = button;
    }
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(backButton_));

    if (bar) bar->setTranslucent(false);
    navigationItem().setHidesBackButton(true);
}

void BaseViewController::closeVC() {
    // The flag is set on the first call and not cleared afterwards, so a second tap during the
    // animation neither dismisses nor reports again.
    if (closing_) return;
    closing_ = true;
    // The flow is presented as one navigation stack: dismiss the stack (or this screen).
    ui::ViewController* top = this;
    while (top->parentViewController()) top = top->parentViewController();
    auto report = [] { PayQv::payQvDefaultService().finishedPayment(std::nullopt, true); };
    // When nothing presents the stack there is no dismissal whose completion could report, so the
    // service is told at once.
    if (!top->presentingViewController()) {
        report();
        return;
    }
    top->dismissViewController(true, report);
}

std::shared_ptr<ui::View> BaseViewController::overlayHost() {
    if (auto* nav = navigationController()) return nav->view();
    return view();
}

// The returned pointer shares ownership with the screen but points at its delegate base, so no
// second reference count is created for the same object.
std::shared_ptr<PayQvAlertViewDelegate> BaseViewController::selfAsAlertDelegate() {
    auto self = shared_from_this();
    return std::shared_ptr<PayQvAlertViewDelegate>(self, static_cast<PayQvAlertViewDelegate*>(this));
}

void BaseViewController::presentAlert(const std::shared_ptr<PayQvAlertView>& alert) {
    // Only the latest alert may answer. The earlier one loses its delegate, so a late tap on it
    // cannot close or continue the flow; showing the same alert again skips this step.
    if (alertView && alertView != alert) alertView->setDelegate({});
    alertView = alert;
    alert->setDelegate(selfAsAlertDelegate());
    overlayHost()->addSubview(alert);
    alert->show(true);
}

void BaseViewController::showProxyAlertType(const fd::Value& proxyInfo, int type) {
    auto host = overlayHost();
    auto alert = ui::make<PayQvAlertView>(host->bounds());
    bool payment = type == 0;
    alert->showProxyInfoViewMessageProxyInfo(payment ? kProxyTitlePayment : kProxyTitleRecharge,
                                             payment ? kProxyMessagePayment : kProxyMessageRecharge, proxyInfo);
    presentAlert(alert);
}

void BaseViewController::showGiftMoneyAlertGiftMoney(const std::string& orderMoney, const std::string& giftMoney) {
    auto alert = ui::make<PayQvAlertView>(overlayHost()->bounds());
    alert->showGiftAlertViewOrderMoneyGiftMoney(kGiftTitle, orderMoney, giftMoney);
    presentAlert(alert);
}

void BaseViewController::showHUD(const std::string& details) {
    HUD = PayQvHUD::showHUDAddedTo(overlayHost().get(), details);
}

// Handles both kinds of sender and leaves selectedTypeIndex at the chosen channel, or at 0 when
// the tap cleared it. Tapping radio 102 while it is off selects it and stores 102; tapping it
// again stores 0, which turns the pay button off through updatePaymentButtonState.
void BaseViewController::selectedType(ui::Button& sender) {
    const int tag = sender.tag();
    if (tag >= kTypeWeChat && tag <= kTypeWap) {
        const bool was = sender.isSelected();
        sender.setSelected(!was);
        selectedTypeIndex = was ? 0 : tag;
        updatePaymentButtonState(selectedTypeIndex);
        deselectedButton(tag);
        return;
    }
    // A row carries its radio's tag plus 100, so row 202 gives 102 and toggles payApp. The radio's
    // own state decides the result, which keeps row and radio taps in step.
    selectedTypeIndex = tag - 100;
    ui::Button* radio = selectedTypeIndex == kTypeWeChat  ? weixin.get()
                        : selectedTypeIndex == kTypeAlipay ? payApp.get()
                                                           : payWap.get();
    if (radio) {
        const bool was = radio->isSelected();
        radio->setSelected(!was);
        if (was) selectedTypeIndex = 0;
    }
    updatePaymentButtonState(selectedTypeIndex);
    // After a row tap that cleared the channel the index is 0, which matches none of the channel
    // tags, so all the radios end up off.
    deselectedButton(selectedTypeIndex);
}

// Virtual, because a screen may let the user pay without a channel; selectedType goes through it
// on both of its paths.
void BaseViewController::updatePaymentButtonState(int32_t index) {
    if (payButton) payButton->setEnabled(index != 0);
}

void BaseViewController::deselectedButton(int32_t index) {
    for (auto* radio : {weixin.get(), payApp.get(), payWap.get()})
        if (radio && radio->tag() != index) radio->setSelected(false);
}

// The progress goes first so that it does not stay over the flow behind the alert. The screen
// itself stays open and no outcome is reported.
void BaseViewController::showError(const std::string& message) {
    PayQvHUD::hide(HUD);
    PayQvTools::showAlertViewMessage("发生了错误", message);
}

void BaseViewController::dismissWithResult(const PayQvResult& result) {
    // The completion owns the screen and a copy of the result, so both last until the animation
    // ends, even if the caller's reference points into the screen.
    auto self = std::static_pointer_cast<BaseViewController>(shared_from_this());
    auto done = [self, result] { self->paymentFinished(result); };
    if (auto* nav = navigationController())
        nav->dismissViewController(true, done);
    else
        dismissViewController(true, done);
}

// The false marks this as an outcome of the flow, in contrast to the true that closeVC passes for
// a user close.
void BaseViewController::paymentFinished(const PayQvResult& result) {
    PayQv::payQvDefaultService().finishedPayment(result, false);
}

void BaseViewController::showResultAlert(const std::string& message, int tag) {
    auto delegate = std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this());
    auto alert = ui::make<ui::AlertView>("", message, delegate, std::string("好的"), std::vector<std::string>{});
    alert->setTag(tag);
    alert->show();
}

void BaseViewController::pushWapPayment(int32_t payType, const std::string& html,
                                        std::shared_ptr<WapPaymentViewControllerDelegate> delegate,
                                        const std::string& cookie, const std::optional<ui::Font>& titleFont,
                                        const std::optional<ui::Color>& titleColor) {
    // All the fields are filled before the push, so the page has its content by the time its view
    // loads. Without a navigation controller the page is simply dropped.
    auto wap = std::make_shared<WapPaymentViewController>();
    wap->payType = payType;
    wap->loadType = WapPaymentViewController::kLoadHtml;
    wap->delegate = std::move(delegate);
    wap->html = html;
    wap->cookie = cookie;
    wap->titleFont = titleFont;
    wap->titleColor = titleColor;
    if (auto* nav = navigationController()) nav->pushViewController(wap, true);
}

// The app's answer is not taken as proof of payment: a good status only starts queryOrderInfo,
// where the screen asks for the order's state. The failure hook gets the rest.
void BaseViewController::payWithAlipayApp(const fd::Value& hand) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    PayQvTools::aliSafeSend(hand, [weak](const std::map<std::string, std::string>& result) {
        auto self = std::dynamic_pointer_cast<BaseViewController>(weak.lock());
        if (!self) return;
        auto it = result.find("resultStatus");
        // A missing status and one that does not parse as a number both become nullopt, and so
        // count as failed, just like a number other than 9000.
        const auto status = it == result.end() ? std::nullopt : fd::parseDecimal(it->second);
        if (status && *status == 9000)
            self->queryOrderInfo();
        else
            self->payQvFailed();
    });
}

void BaseViewController::closePaymentView() {
    if (alertView) alertView->hiden(true);
    // Goes on through closeVC, so leaving from the alert is reported like a tap on the back
    // button.
    closeVC();
}

void BaseViewController::continuePaymentAndRecharge() {
    if (alertView) alertView->hiden(true);
    // The base hook is empty, so on a screen that does not override it this answer only hides the
    // alert.
    continueRechargeSignInfo();
}

void BaseViewController::cancelPayQvAlertView() {
    if (alertView) alertView->hiden(true);
}

}  // namespace payqv

/*
 * Sells an immediate placement, or prolongs one, in a chain of callbacks. A pick sets selectItem
 * and refreshes the price tip and the coupon text. Submitting first asks the proxy for the user's
 * balance; reqUserBalanceSuccess then weighs price against coupons and balance, and either opens a
 * recharge for the shortfall or sends the order. A finished recharge starts the submit again from
 * the balance request. The offer and the coupons are read when the balance arrives, not when the
 * button is tapped.
 */
#include "promotion/top/IMStickyPostWithNow.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/Value.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/top/StickyPostFinish.h"
#include "promotion/top/StickyPostPurchase.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string nowText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

// build needs shared_from_this for the delegates, which works only once make_shared has returned,
// so it cannot move into the constructor.
std::shared_ptr<IMStickyPostWithNow> IMStickyPostWithNow::initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info) {
    auto view = std::make_shared<IMStickyPostWithNow>(std::move(info));
    view->build();
    return view;
}

IMStickyPostWithNow::IMStickyPostWithNow(std::shared_ptr<IMStickyPostReqInfo> info) : IMStickyPostBase(std::move(info)) {}

void IMStickyPostWithNow::build() {
    auto self = std::static_pointer_cast<IMStickyPostWithNow>(shared_from_this());
    // Used by the tap closure, which the view owns through stickyTimeLabel; a strong pointer there
    // would keep the view alive through itself.
    std::weak_ptr<IMStickyPostWithNow> weak = self;
    const double S = ui::Screen::main().size().width;
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    stickyPostProxy = std::make_shared<IMStickyPostProxy>();
    stickyPostProxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));

    stickyPostLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, S - 20, 20});
    stickyPostLabel->setFont(FontAdditions::imNormalFont());
    stickyPostLabel->setTextColor(ColorAdditions::imGrayColor());
    stickyPostLabel->setText(nowText("business_stickypost_create_desc"));
    addSubview(stickyPostLabel);

    stickyTimeLabel = IMDataItemLabelView::initWithSite({0, stickyPostLabel->frame().maxY() + 10});
    stickyTimeLabel->setDescText(nowText("business_stickypost_create_immediately_time"));
    stickyTimeLabel->tapHander = [weak] {
        if (auto s = weak.lock()) s->showSelectItems();
    };
    addSubview(stickyTimeLabel);

    // The post id is copied into the coupon request now, so stickyPostReqInfo must be non-null and
    // already carry it when the view is created.
    auto couponReq = std::make_shared<IMCouponReqDataModel>();
    couponReq->postId = stickyPostReqInfo->postId;
    couponReq->adSource = IMCouponReqDataModel::kAdSourceApp;
    couponReq->couponType = IMCouponReqDataModel::kCouponTypeTopNow;
    couponSelectView = IMCouponSelectView::initWithSelectCodeWithSelectDescWithReqCoupon("", "", couponReq);
    couponSelectView->delegate = std::shared_ptr<IMCouponSelectViewDelegate>(self, static_cast<IMCouponSelectViewDelegate*>(this));
    auto couponRow = couponSelectView;
    couponRow->setFrame({0, stickyTimeLabel->frame().maxY() + 10, S, 40});
    addSubview(couponRow);

    // The zero height is only a placeholder, as the bar sets its own height of 130.
    submitView = IMStickyPostSubmitView::initWithFrameWithSubmitText({0, couponRow->frame().maxY() + 10, S, 0},
                                                                     nowText("business_stickypost_create_submit"));
    submitView->delegate = std::shared_ptr<IMStickyPostSubmitDelegate>(self, static_cast<IMStickyPostSubmitDelegate*>(this));
    addSubview(submitView);
}

// The host goes to the coupon row and the submit bar as well as the base. Both children are made
// in build, so this must come after it.
void IMStickyPostWithNow::setViewController(const std::shared_ptr<IMBaseViewController>& host) {
    IMStickyPostBase::setViewController(host);
    couponSelectView->setViewController(host);
    submitView->viewController = host;
}

// Index 1 exists whenever the size test passes. A shorter list is stored without choosing an
// offer, and selectItem then waits for a pick from the sheet.
void IMStickyPostWithNow::setImmediatalyItems(std::vector<std::shared_ptr<IMStickyPostImmediatelyDataMoel>> items) {
    items_ = std::move(items);
    if (items_.size() >= 3) {
        selectItem = items_[1];
        updateDisplay(*selectItem);
    }
}

// Whole days from 24 hours up: 23 shows as 23 hours, 24 as 1 day, 72 as 3 days. The division is on
// integers, so a part day is dropped and 36 also shows as 1 day.
std::string IMStickyPostWithNow::timeStringWithHour(int64_t hours) {
    if (hours > 23)
        return StickyPostPurchase::fillFormat("business_stickypost_create_immediately_showtimeday", std::to_string(hours / 24));
    return StickyPostPurchase::fillFormat("business_stickypost_create_immediately_showtimehour", std::to_string(hours));
}

void IMStickyPostWithNow::showSelectItems() {
    endEditing(true);
    std::vector<std::string> titles;
    // An offer without a period is listed as 0 hours rather than skipped, which keeps the sheet's
    // indexes equal to those of items_.
    for (const auto& offer : items_) titles.push_back(timeStringWithHour(offer->period.value_or(0)));
    auto self = std::static_pointer_cast<IMStickyPostWithNow>(shared_from_this());
    auto sheet = std::make_shared<IMActionSheet>(
        std::nullopt, std::shared_ptr<IMActionSheetDelegate>(self, static_cast<IMActionSheetDelegate*>(this)),
        nowText("Cancel"), std::nullopt, titles);
    sheet->showInView(this);
}

void IMStickyPostWithNow::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // Guards the lookup below; an index that belongs to no offer changes nothing.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    selectItem = items_[index];
    updateDisplay(*selectItem);
}

void IMStickyPostWithNow::updateDisplay(const IMStickyPostImmediatelyDataMoel& offer) {
    stickyTimeLabel->setValueText(timeStringWithHour(offer.period.value_or(0)));
    submitView->setTipText(StickyPostPurchase::fillFormat("business_stickypost_create_immediately_tip", offer.price.value_or("")));
    // The coupon text depends on the price, so a new offer has to refresh it even though the
    // coupons are the same.
    updateCouponDisplay();
}

// The offer carries its price as text; it is read as a float and turned into cents for comparison
// with the coupons and the balance. With no offer, or one without a price, the result is 0.
int32_t IMStickyPostWithNow::priceCents() const {
    if (!selectItem) return 0;
    return StickyPostPurchase::priceCents(ValueReading::floatValue(fd::Value(selectItem->price.value_or("0"))));
}

void IMStickyPostWithNow::updateCouponDisplay() {
    // The price is scaled to cents here as a float, without going through priceCents: "12.5"
    // becomes 1250.
    const float price = selectItem ? ValueReading::floatValue(fd::Value(selectItem->price.value_or("0"))) * 100.0f : 0.0f;
    couponSelectView->setSelectCouponDesc(StickyPostPurchase::couponText(
        couponSelectView->selectCoupons.size(), static_cast<double>(couponSelectView->couponTotleMoney()), price));
}

// Only asks for the balance; the order itself is sent from reqUserBalanceSuccess. The recharge
// callback enters here too.
void IMStickyPostWithNow::submitClickHander() {
    IMUIUtility::showLoading("");
    stickyPostProxy->reqUserBalance();
}

void IMStickyPostWithNow::reqUserBalanceSuccess(const fd::Value& balance) {
    const int64_t coupons = couponSelectView->couponTotleMoney();
    const int64_t need = StickyPostPurchase::need(priceCents(), coupons, StickyPostPurchase::balanceCents(balance));
    // need is counted in cents, so a shortfall of a single cent already leads to the recharge, and
    // the order is not sent on this pass.
    if (need >= 1) {
        auto self = std::static_pointer_cast<IMStickyPostWithNow>(shared_from_this());
        // The recharge is held in a member so that it outlives this call; the view is its delegate
        // and hears of success in reChargeSuccessCallBack.
        imReCharge = StickyPostPurchase::recharge(std::weak_ptr<ui::ViewController>(viewController()),
                                                  std::shared_ptr<IMReChargeDelegate>(self, static_cast<IMReChargeDelegate*>(this)),
                                                  "立即置顶充值", need);
        return;
    }
    IMStickyPostReqDataModel request;
    request.postId = stickyPostReqInfo->postId;
    request.state = stickyPostReqInfo->stickyPostState;
    // setHour is filled only from a known period; otherwise the request keeps its default.
    if (selectItem && selectItem->period) request.setHour = *selectItem->period;
    request.type = IMStickyPostCode::kImmediate;
    request.optionType = optionType;
    request.couponCodes = couponSelectView->selectCouponCodes;
    // The coupon total is in cents and the request takes whole units: 1500 is sent as 15, and
    // anything below 100 is cut off by the integer division.
    request.couponAmount = static_cast<int32_t>(coupons) / 100;
    stickyPostProxy->submitStickyPost(request);
}

void IMStickyPostWithNow::reqUserBalanceFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void IMStickyPostWithNow::submitStickyPostSuccess(const std::string& message) {
    // The wait keeps the view alive, so the loading view always comes down.
    auto self = std::static_pointer_cast<IMStickyPostWithNow>(shared_from_this());
    // The loading view from submitClickHander stays up during these two seconds. The closure
    // copies the message because the reference may not last that long.
    fd::performAfterDelay(this, 2.0, [self, message] { self->p_submitStickyPostSuccess(message); });
}

// optionType goes along with the prolong callback, so the shared finish code knows whether this
// was a new placement or an extension.
void IMStickyPostWithNow::p_submitStickyPostSuccess(const std::string& message) {
    StickyPostFinish::finish(*this, message, optionType, IMStickyPostCode::kImmediate,
                             &IMStickyPostDelegate::proLongStickyPostSuccessWithStickyPostState);
}

void IMStickyPostWithNow::submitStickyPostFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

// Starts over with a fresh balance instead of sending the order directly, so a recharge that was
// too small leads to another one.
void IMStickyPostWithNow::reChargeSuccessCallBack() { submitClickHander(); }

// The arguments are unused: updateCouponDisplay reads the count and the total from
// couponSelectView itself.
std::optional<std::string> IMStickyPostWithNow::couponSelectedWithSelectedCodesWithTotleMoney(
    const std::vector<std::shared_ptr<IMCouponDataModel>>&, const std::string&, int64_t) {
    updateCouponDisplay();
    return std::nullopt;
}

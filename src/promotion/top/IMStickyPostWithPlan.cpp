/*
 * Sells a planned placement whose price depends on the plan and the two dates. A change to any of
 * these ends in p_reqPlanStickyPostMoney, and the answer sets currentCost, the tip and the coupon
 * text. The setters form a chain: the start date sets the end date, and the end date refreshes the
 * rows and asks for the price. Submitting asks for the balance, then compares it with currentCost
 * less the coupons, and either recharges the shortfall or sends the order. After a recharge the
 * submit runs again from the balance request.
 */
#include "promotion/top/IMStickyPostWithPlan.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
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
std::string planText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

// Creation is in two steps because build hands out shared pointers to the view, and
// shared_from_this works only after make_shared has taken ownership.
std::shared_ptr<IMStickyPostWithPlan> IMStickyPostWithPlan::initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info) {
    auto view = std::make_shared<IMStickyPostWithPlan>(std::move(info));
    view->build();
    return view;
}

IMStickyPostWithPlan::IMStickyPostWithPlan(std::shared_ptr<IMStickyPostReqInfo> info) : IMStickyPostBase(std::move(info)) {}

void IMStickyPostWithPlan::build() {
    auto self = std::static_pointer_cast<IMStickyPostWithPlan>(shared_from_this());
    std::weak_ptr<IMStickyPostWithPlan> weak = self;
    const double S = ui::Screen::main().size().width;
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    stickyPostProxy = std::make_shared<IMStickyPostProxy>();
    stickyPostProxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));

    stickyPostLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, S - 20, 20});
    stickyPostLabel->setFont(FontAdditions::imNormalFont());
    stickyPostLabel->setTextColor(ColorAdditions::imGrayColor());
    stickyPostLabel->setText(planText("business_stickypost_create_desc"));
    addSubview(stickyPostLabel);

    // Makes a row whose tap calls the given method. The outer lambda may capture by reference
    // because it is used only inside build; the tap closure outlives build, so it copies tap and
    // holds the view weakly.
    auto row = [&](double y, const char* name, void (IMStickyPostWithPlan::*tap)()) {
        auto r = IMDataItemLabelView::initWithSite({0, y});
        r->setDescText(planText(name));
        r->tapHander = [weak, tap] {
            if (auto s = weak.lock()) ((*s).*tap)();
        };
        addSubview(r);
        return r;
    };
    // The three rows are stacked from the top, each placed by the frame of the one before, so they
    // have to be created in this order.
    dayPlanLabel = row(stickyPostLabel->frame().maxY() + 10, "business_stickypost_create_plan_dayplan",
                       &IMStickyPostWithPlan::p_dayPlanHander);
    startTimeLabel = row(dayPlanLabel->frame().maxY() + 1, "business_stickypost_create_plan_starttime",
                         &IMStickyPostWithPlan::p_startTimeHander);
    endTimeLabel = row(startTimeLabel->frame().maxY() + 1, "business_stickypost_create_plan_endtime",
                       &IMStickyPostWithPlan::p_endTimeHander);

    auto couponReq = std::make_shared<IMCouponReqDataModel>();
    couponReq->postId = stickyPostReqInfo->postId;
    couponReq->adSource = IMCouponReqDataModel::kAdSourceApp;
    couponReq->couponType = IMCouponReqDataModel::kCouponTypeTopPlan;
    couponSelectView = IMCouponSelectView::initWithSelectCodeWithSelectDescWithReqCoupon("", "", couponReq);
    couponSelectView->delegate = std::shared_ptr<IMCouponSelectViewDelegate>(self, static_cast<IMCouponSelectViewDelegate*>(this));
    auto couponRow = couponSelectView;
    couponRow->setFrame({0, endTimeLabel->frame().maxY() + 10, S, 40});
    addSubview(couponRow);

    // The bar sits directly under the coupon row; the zero height is replaced by the bar's own
    // 130.
    submitView = IMStickyPostSubmitView::initWithFrameWithSubmitText({0, couponRow->frame().maxY(), S, 0},
                                                                     planText("business_stickypost_create_submit"));
    submitView->delegate = std::shared_ptr<IMStickyPostSubmitDelegate>(self, static_cast<IMStickyPostSubmitDelegate*>(this));
    addSubview(submitView);

    // Both pickers report to the same delegate, and selectedDateWithView tells them apart by
    // address. They are not subviews; the tap handlers bring them up with showDeteSelect.
    const std::shared_ptr<IMDateSelectViewDelegate> pickerDelegate(self, static_cast<IMDateSelectViewDelegate*>(this));
    startDateSelectView = std::make_shared<IMDateSelectView>();
    startDateSelectView->delegate = pickerDelegate;
    endDateSelectView = std::make_shared<IMDateSelectView>();
    endDateSelectView->delegate = pickerDelegate;
}

// Reaches the coupon row and the submit bar, both made in build, so that they work with the same
// host as the view.
void IMStickyPostWithPlan::setViewController(const std::shared_ptr<IMBaseViewController>& host) {
    IMStickyPostBase::setViewController(host);
    couponSelectView->setViewController(host);
    submitView->viewController = host;
}

// Changes visibility only. The bar below keeps its place, and coupons already selected still count
// in the text and in the order.
void IMStickyPostWithPlan::setIsShowCoupon(bool show) {
    isShowCoupon_ = show;
    couponSelectView->setHidden(!show);
}

void IMStickyPostWithPlan::setPlanItems(std::vector<std::shared_ptr<IMStickyPostPlanDataModel>> items) {
    planItems_ = std::move(items);
    if (planItems_.empty()) return;
    // The plan has to be set before the start date, since setStartDate ends in a price request
    // that reads planKey. This way one call covers plan and dates with a single request.
    planKey = planItems_.front();
    dayPlanLabel->setValueText(planKey->value.value_or(""));
    setStartDate(fd::clock().now() + kDay);
}

// Moving the start resets the end to start + 6 * kDay, even when a later end had been picked. The
// price request is left to setEndDate, so one change of start sends one request and not two.
void IMStickyPostWithPlan::setStartDate(double date) {
    startDate_ = date;
    setEndDate(date + 6 * kDay);
}

// Stores the date as given; the shortest and longest spans come from the picker limits set in
// p_endTimeHander. A caller that sets the end in code has to keep to them itself.
void IMStickyPostWithPlan::setEndDate(double date) {
    endDate_ = date;
    p_updateDisplay();
}

// Redraws the two date rows and then asks for a new price, so each call costs a request and puts
// up the loading view. A date that is not set leaves its row as it was.
void IMStickyPostWithPlan::p_updateDisplay() {
    if (startDate_) startTimeLabel->setValueText(DateAdditions::dateFormatString(*startDate_, "yyyy-MM-dd"));
    if (endDate_) endTimeLabel->setValueText(DateAdditions::dateFormatString(*endDate_, "yyyy-MM-dd"));
    p_reqPlanStickyPostMoney();
}

void IMStickyPostWithPlan::p_reqPlanStickyPostMoney() {
    IMUIUtility::showLoading("");
    // A missing plan key or date goes out as 0. The loading view stays until one of the two price
    // callbacks hides it.
    stickyPostProxy->reqStickyPostMoneyWithPlan(planKey && planKey->key ? *planKey->key : 0, startDate_.value_or(0),
                                                endDate_.value_or(0), stickyPostReqInfo->postId);
}

void IMStickyPostWithPlan::reqStickyPostMoneyWithPlanSuccess(float cost) {
    IMUIUtility::hideLoading();
    // Kept in cents for the balance check, while the tip shows the cost as it came. It has to be
    // set before updateCouponDisplay, which reads it.
    currentCost = StickyPostPurchase::priceCents(cost);
    submitView->setTipText(StickyPostPurchase::fillFormat("business_stickypost_create_immediately_tip",
                                                          StickyPostPurchase::shortNumber(cost)));
    updateCouponDisplay();
}

void IMStickyPostWithPlan::reqStickyPostMoneyWithPlanFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void IMStickyPostWithPlan::p_dayPlanHander() {
    std::vector<std::string> titles;
    // A plan without a name still gets an empty title; skipping it would shift the indexes used in
    // actionSheetClickedButtonAtIndex.
    for (const auto& plan : planItems_) titles.push_back(plan->value.value_or(""));
    auto self = std::static_pointer_cast<IMStickyPostWithPlan>(shared_from_this());
    auto sheet = std::make_shared<IMActionSheet>(
        std::nullopt, std::shared_ptr<IMActionSheetDelegate>(self, static_cast<IMActionSheetDelegate*>(this)),
        planText("Cancel"), std::nullopt, titles);
    sheet->showInView(this);
}

void IMStickyPostWithPlan::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    if (index < 0 || index >= static_cast<int>(planItems_.size())) return;
    planKey = planItems_[index];
    dayPlanLabel->setValueText(planKey->value.value_or(""));
    // The dates do not change with the plan, so only the price is asked for again and the date
    // rows are left alone.
    p_reqPlanStickyPostMoney();
}

// The start can lie between 1 and 30 kDay from now. The limits are worked out at each tap, so they
// move with the clock, and the picker opens at the earliest date rather than at the current
// choice.
void IMStickyPostWithPlan::p_startTimeHander() {
    const double now = fd::clock().now();
    startDateSelectView->setMinDate(now + kDay);
    startDateSelectView->setMaxDate(now + 30 * kDay);
    startDateSelectView->showDeteSelect(now + kDay);
}

// The end can lie 6 to 90 kDay after the chosen start, or after now if there is none. The lower
// limit is the same span that setStartDate applies, so the default end is a valid pick; change
// both together.
void IMStickyPostWithPlan::p_endTimeHander() {
    const double start = startDate_.value_or(fd::clock().now());
    endDateSelectView->setMinDate(start + 6 * kDay);
    endDateSelectView->setMaxDate(start + 90 * kDay);
    endDateSelectView->showDeteSelect(start + 6 * kDay);
}

// A start date also moves the end date through setStartDate, while an end date leaves the start
// alone. Any other picker is only logged.
void IMStickyPostWithPlan::selectedDateWithView(double date, IMDateSelectView& view) {
    if (&view == startDateSelectView.get()) setStartDate(date);
    else if (&view == endDateSelectView.get()) setEndDate(date);
    else FD_LOG("error selected view");
}

// Uses the last quoted cost, so it runs both after a new quote and after a change of coupons.
void IMStickyPostWithPlan::updateCouponDisplay() {
    couponSelectView->setSelectCouponDesc(StickyPostPurchase::couponText(
        couponSelectView->selectCoupons.size(), static_cast<double>(couponSelectView->couponTotleMoney()), currentCost));
}

// First half of the submit: the order waits for the balance, and reqUserBalanceSuccess decides
// what follows.
void IMStickyPostWithPlan::submitClickHander() {
    IMUIUtility::showLoading("");
    stickyPostProxy->reqUserBalance();
}

void IMStickyPostWithPlan::reqUserBalanceSuccess(const fd::Value& balance) {
    const int64_t coupons = couponSelectView->couponTotleMoney();
    // The price, coupons and balance are all compared in cents. A need below 1 means coupons and
    // balance cover the cost, and the order goes out.
    const int64_t need = StickyPostPurchase::need(currentCost, coupons, StickyPostPurchase::balanceCents(balance));
    if (need >= 1) {
        auto self = std::static_pointer_cast<IMStickyPostWithPlan>(shared_from_this());
        // Stored in a member because the recharge goes on after this method returns. The host is
        // passed weakly.
        imReCharge = StickyPostPurchase::recharge(std::weak_ptr<ui::ViewController>(viewController()),
                                                  std::shared_ptr<IMReChargeDelegate>(self, static_cast<IMReChargeDelegate*>(this)),
                                                  "计划置顶充值", need);
        return;
    }
    IMStickyPostReqDataModel request;
    request.postId = stickyPostReqInfo->postId;
    request.state = stickyPostReqInfo->stickyPostState;
    request.type = IMStickyPostCode::kPlanned;
    request.optionType = optionType;
    if (planKey && planKey->key) request.planType = *planKey->key;
    // The dates are passed on as optionals, so an unset one stays unset here, whereas the price
    // request sends 0 for it.
    request.startTime = startDate_;
    request.endTime = endDate_;
    request.couponCodes = couponSelectView->selectCouponCodes;
    // From cents to whole units by integer division: 2000 is sent as 20.
    request.couponAmount = static_cast<int32_t>(coupons) / 100;
    stickyPostProxy->submitStickyPost(request);
}

void IMStickyPostWithPlan::reqUserBalanceFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void IMStickyPostWithPlan::submitStickyPostSuccess(const std::string& message) {
    // The wait keeps the view alive, so the loading view always comes down.
    auto self = std::static_pointer_cast<IMStickyPostWithPlan>(shared_from_this());
    // Copies the message into the closure, as the referenced string may not survive the two
    // seconds.
    fd::performAfterDelay(this, 2.0, [self, message] { self->p_submitStickyPostSuccess(message); });
}

// Hands over the callback for an edited plan together with optionType, which tells the shared
// finish code what kind of order has just gone through.
void IMStickyPostWithPlan::p_submitStickyPostSuccess(const std::string& message) {
    StickyPostFinish::finish(*this, message, optionType, IMStickyPostCode::kPlanned,
                             &IMStickyPostDelegate::editPlanStickyPostSuccessWithStickyPostState);
}

// Takes the loading view down before the hint appears. The plan, dates and coupons are untouched,
// so the order can be sent again.
void IMStickyPostWithPlan::submitStickyPostFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

// Goes back to the balance request, so the order is sent only if the new balance covers the need.
void IMStickyPostWithPlan::reChargeSuccessCallBack() { submitClickHander(); }

std::optional<std::string> IMStickyPostWithPlan::couponSelectedWithSelectedCodesWithTotleMoney(
    const std::vector<std::shared_ptr<IMCouponDataModel>>&, const std::string&, int64_t) {
    // The new total is read from the coupon row, not from the arguments. The price stays as
    // quoted, so no new price request is needed.
    updateCouponDisplay();
    return std::nullopt;
}

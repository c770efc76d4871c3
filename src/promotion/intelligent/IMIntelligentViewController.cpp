/*
 * Builds the campaign screen and routes the proxy's replies to its parts. loadView creates the
 * scroll view and the three fixed parts through initData; viewDidLoad then asks for the post's
 * record, and the reply hands one shared record to the parts and adds the coupon row when it is
 * offered. Submit, state, image and balance replies come back through the same delegate interface
 * and end in a hint, an update of the form or strip, or the closing of the screen.
 * p_updateViewSize stacks the parts and has to run again after a change that can alter a height.
 */
#include "promotion/intelligent/IMIntelligentViewController.h"

#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/intelligent/IMIntelligentDataModel.h"
#include "promotion/intelligent/IMIntelligentFormView.h"
#include "promotion/intelligent/IMIntelligentStateView.h"
#include "promotion/intelligent/IMIntelligentSubmitView.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string screenText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

// The parameters share the members' names: inside the parentheses the name means the parameter, so
// the text is moved into the member.
IMIntelligentViewController::IMIntelligentViewController(std::string postId, std::string postTitle)
    : postId(std::move(postId)), postTitle(std::move(postTitle)) {}

std::shared_ptr<IMIntelligentViewController> IMIntelligentViewController::initWithPostIdWithTitle(
    const std::string& postId, const std::string& postTitle) {
    // The object must already be owned by a shared_ptr when initData calls shared_from_this, hence
    // make_shared here rather than a bare object.
    return std::make_shared<IMIntelligentViewController>(postId, postTitle);
}

void IMIntelligentViewController::loadView() {
    // The base runs first because initData reads view()'s bounds to size the parts.
    IMBaseViewController::loadView();
    initData();
}

void IMIntelligentViewController::initData() {
    setTitle(screenText("business_intelligent_title"));
    auto self = std::static_pointer_cast<IMIntelligentViewController>(shared_from_this());
    intelligentProxy = std::make_shared<IMIntelligentProxy>();
    // The aliasing constructor points at the delegate base while sharing self's ownership count; a
    // shared_ptr made from the bare pointer would start a second count and delete the controller
    // twice.
    intelligentProxy->delegate = std::shared_ptr<IMIntelligentProxyDelegate>(self, static_cast<IMIntelligentProxyDelegate*>(this));
    const ui::Rect bounds = view()->bounds();
    intelligentUIScrollView = ui::make<ui::ScrollView>(bounds);
    intelligentUIScrollView->delegate = std::shared_ptr<ui::ScrollViewDelegate>(self, static_cast<ui::ScrollViewDelegate*>(this));
    const double width = bounds.size.width;

    stateView = IMIntelligentStateView::init(width);
    // The strip, form and submit bar get the same proxy, so its delegate, this controller, hears
    // the outcome whichever of them sent the request.
    stateView->intelligentProxy = intelligentProxy;
    stateView->viewController = std::static_pointer_cast<IMBaseViewController>(self);
    stateView->postId = postId;
    stateView->setPostTitle(postTitle);
    formView = IMIntelligentFormView::init(width);
    formView->intelligentProxy = intelligentProxy;
    submitView = IMIntelligentSubmitView::init(width);
    submitView->postId = postId;
    submitView->intelligentForm = formView;
    submitView->intelligentProxy = intelligentProxy;

    // First layout, before the record arrives: couponSelectView is still null, so its slot is
    // skipped.
    p_updateViewSize();
    intelligentUIScrollView->addSubview(stateView);
    intelligentUIScrollView->addSubview(formView);
    intelligentUIScrollView->addSubview(submitView);
    // The controller owns the scroll view, so a strong capture in a recognizer held by it would
    // keep both alive in a cycle.
    std::weak_ptr<IMIntelligentViewController> weak = self;
    intelligentUIScrollView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->setEditState();
    }));
    view()->addSubview(intelligentUIScrollView);
}

void IMIntelligentViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ColorAdditions::imLightGrayBkgColor());
    // The overlay stays until reqIntelligentInfoSuccess or reqIntelligentInfoFail hides it.
    IMUIUtility::showLoading(screenText("Loading"));
    intelligentProxy->reqIntelligentInfo(postId);
}

void IMIntelligentViewController::setEditState() { view()->endEditing(true); }

void IMIntelligentViewController::scrollViewWillBeginDragging(ui::ScrollView&) { setEditState(); }

void IMIntelligentViewController::touchesBegan(const ui::Touch& touch) {
    setEditState();
    IMBaseViewController::touchesBegan(touch);
}

// Stacks the parts from top to bottom, with y carrying the next free position. With a state strip
// 100 high, the strip sits at 0 and the form starts at 100 + 10 = 110; without a coupon row the
// submit bar follows the form after one gap.
void IMIntelligentViewController::p_updateViewSize() {
    const double width = view()->bounds().size.width;
    double y = 0;
    auto place = [&](ui::View& v, double height) {
        v.setFrame(ui::Rect(0, y, width, height));
        y += height + kGap;
    };
    // The strip and the coupon row keep the height already in their frames; the form and submit
    // bar use their fixed constants.
    place(*stateView, stateView->frame().size.height);
    place(*formView, IMIntelligentFormView::kHeight);
    if (couponSelectView) place(*couponSelectView, couponSelectView->frame().size.height);
    place(*submitView, IMIntelligentSubmitView::kHeight);
    // Measured from the submit bar because it is placed last; kBottom leaves room to scroll past
    // it.
    intelligentUIScrollView->setContentSize(ui::Size(width, submitView->frame().maxY() + kBottom));
}

// Needs intelligentInfo to be set, since the request and the preselected coupon are read from it.
// The row is added without a position: the caller must run p_updateViewSize afterwards.
void IMIntelligentViewController::makeCouponRow() {
    auto request = std::make_shared<IMCouponReqDataModel>();
    request->cateId = intelligentInfo->cateId;
    request->localId = intelligentInfo->localId;
    request->postId = postId;
    request->adSource = IMCouponReqDataModel::kAdSourceApp;
    request->couponType = IMCouponReqDataModel::kCouponTypeIntelligent;
    couponSelectView = IMCouponSelectView::initWithSelectCodeWithSelectDescWithReqCoupon(
        intelligentInfo->couponCodes.value_or(""), intelligentInfo->couponDesc.value_or(""), request);
    auto self = std::static_pointer_cast<IMIntelligentViewController>(shared_from_this());
    couponSelectView->setViewController(std::static_pointer_cast<IMBaseViewController>(self));
    couponSelectView->setDelegate(std::shared_ptr<IMCouponSelectViewDelegate>(self, static_cast<IMCouponSelectViewDelegate*>(this)));
    intelligentUIScrollView->addSubview(couponSelectView);
}

std::optional<std::string> IMIntelligentViewController::couponSelectedWithSelectedCodesWithTotleMoney(
    const std::vector<std::shared_ptr<IMCouponDataModel>>&, const std::string& codes, int64_t) {
    // Writes into the record object that was also handed to the views. An empty codes text
    // replaces the earlier choice too.
    if (intelligentInfo) intelligentInfo->couponCodes = codes;
    return std::nullopt;
}

// Needs a non-null record. The member is set before makeCouponRow, which reads it, and the layout
// comes last so that it sees the new row and the strip's current height.
void IMIntelligentViewController::reqIntelligentInfoSuccess(const std::shared_ptr<IMIntelligentDataModel>& info) {
    IMUIUtility::hideLoading();
    intelligentInfo = info;
    stateView->setIntelligentInfo(info);
    formView->setIntelligentInfo(info);
    // A missing flag counts as 0, so the row appears for a present, non-zero flag.
    if (info->couponFlag.value_or(0) != 0) makeCouponRow();
    submitView->setIntelligentInfo(info);
    p_updateViewSize();
}

void IMIntelligentViewController::reqIntelligentInfoFail(const std::string&) {
    IMUIUtility::hideLoading();
    // The retry needs no user data: requestRetryWithUserData repeats the request with the stored
    // postId.
    showRetryPopAlertWithUserData(fd::Value());
}

void IMIntelligentViewController::requestRetryWithUserData(const fd::Value&) {
    IMUIUtility::showLoading(screenText("Loading"));
    intelligentProxy->reqIntelligentInfo(postId);
}

// Leaves the loading overlay alone and waits kSuccessDelay; the later step hides it and closes the
// screen. The weak capture makes the call do nothing if the controller is gone by then.
void IMIntelligentViewController::submitIntelligentInfoSuccess(const std::string& message) {
    std::weak_ptr<IMIntelligentViewController> weak = std::static_pointer_cast<IMIntelligentViewController>(shared_from_this());
    fd::performAfterDelay(this, kSuccessDelay, [weak, message] {
        if (auto s = weak.lock()) s->p_submitIntelligentInfoSuccessOfLater(message);
    });
}

void IMIntelligentViewController::p_submitIntelligentInfoSuccessOfLater(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(message, nullptr);
    // The opener hears of the success before the pop, while this screen is still on the navigation
    // stack.
    if (auto d = delegate.lock()) d->submitIntelligentSuccess();
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void IMIntelligentViewController::submitIntelligentInfoFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void IMIntelligentViewController::submitIntelligentStateSuccess(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(message, nullptr);
    if (auto d = delegate.lock()) d->changeIntelligentStateSuccess();
}

void IMIntelligentViewController::submitIntelligentStateFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    // The change was refused, so the strip's switch is put back after the message is shown.
    stateView->revertSwitch();
}

void IMIntelligentViewController::uploadIntelligentImageSuccess(const std::string& path) { formView->uploadImageSuccess(path); }

void IMIntelligentViewController::uploadIntelligentImageFail(const std::string& message) {
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    formView->uploadImageFail();
}

void IMIntelligentViewController::reqUserBalanceSuccess(const fd::Value& balance) {
    IMUIUtility::hideLoading();
    // Written as a negated comparison so that zero, a negative amount and NaN count as no balance.
    // The layout runs again because it takes the strip's height from its frame.
    stateView->setNobalance(!(ValueReading::floatValue(balance) > 0));
    p_updateViewSize();
}

void IMIntelligentViewController::reqUserBalanceFail(const std::string&) { IMUIUtility::hideLoading(); }

/*
 * Loads the coupons for a request, shows them in a multi-selection table and passes the ticked
 * ones to the delegate. Replies from the proxy arrive through the reqCouponList and reqAddCoupon
 * callbacks, which fill couponList and then redraw the table. A tick is held twice, as the
 * coupon's selected flag and as an entry in selectedCouponDic keyed by code, and the two are
 * changed together. The flag drives the rows and the dictionary drives the submission. Create the
 * screen through initWithCouponReq and set selectedCoupons before the view loads, because
 * viewDidLoad reads it and starts the request.
 */
#include "promotion/coupons/IMCouponViewController.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "promotion/coupons/IMCouponAddView.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/coupons/IMCouponTableViewCell.h"
#include "promotion/coupons/IMCouponViewControllerDelegate.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

#include <set>

namespace {
std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

// Empty pieces are skipped, so "A1,,B2," gives {A1, B2} and an empty string gives an empty set.
// Repeated codes collapse into one. Codes are not trimmed, so a space after a comma stays part of
// the code.
std::set<std::string> splitCodes(const std::string& joined) {
    std::set<std::string> codes;
    size_t start = 0;
    // The bound includes size() itself: after the last piece start becomes size() + 1, which ends
    // the loop, while a trailing comma leaves start at size() for one more pass that adds nothing.
    while (start <= joined.size()) {
        size_t comma = joined.find(',', start);
        if (comma == std::string::npos) comma = joined.size();
        if (comma > start) codes.insert(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return codes;
}
}  // namespace

std::shared_ptr<IMCouponViewController> IMCouponViewController::initWithCouponReq(std::shared_ptr<IMCouponReqDataModel> req) {
    auto screen = std::make_shared<IMCouponViewController>();
    screen->couponReq = std::move(req);
    screen->couponProxy = std::make_shared<IMCouponProxy>();
    // The aliasing pointer shares ownership with the screen but points at its
    // IMCouponProxyDelegate base. This needs a screen already held by a shared_ptr, so it is done
    // here and not in a constructor.
    screen->couponProxy->setDelegate(
        std::shared_ptr<IMCouponProxyDelegate>(screen, static_cast<IMCouponProxyDelegate*>(screen.get())));
    return screen;
}

void IMCouponViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(text("business_coupon_title"));
    auto root = view();
    // The view below the navigation bar.
    const ui::Size screen = ui::Screen::main().size();
    // For a screen 480 high this gives 416: the button then starts at 366 and the table ends at
    // 356, leaving 10 between them and 10 below the button.
    const double width = screen.width, height = screen.height - 64;
    root->setBackgroundColor(ColorAdditions::imLightGrayBkgColor());

    couponHeader = ui::make<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
    couponHeader->setBackgroundColor(ColorAdditions::imLightGrayBkgColor());
    couponDescLabel = ui::make<ui::Label>();
    couponDescLabel->setFrame(ui::Rect(10, 10, 300, 20));
    couponDescLabel->setTextColor(ColorAdditions::imGrayFontColor());
    couponDescLabel->setFont(ui::Font::systemFont(14));
    couponDescLabel->setText(text("business_coupon_desc"));
    couponHeader->addSubview(couponDescLabel);
    couponAddView = IMCouponAddView::initWithFrame(ui::Rect(0, 40, width, 40));
    couponAddView->couponProxy = couponProxy;
    couponAddView->couponReq = couponReq;
    couponHeader->addSubview(couponAddView);
    // The header ends up inside root's own view tree, so a strong capture of root in its
    // recognizer would form a cycle that keeps both alive.
    std::weak_ptr<ui::View> weakRoot = root;
    couponHeader->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakRoot](ui::GestureRecognizer&) {
        if (auto r = weakRoot.lock()) r->endEditing(true);
    }));

    couponSubmitButton = ButtonAdditions::imButtonWithYellowColor();
    couponSubmitButton->setTitle(text("business_coupon_submit"));
    couponSubmitButton->setFrame(ui::Rect(10, height - 10 - 40, width - 20, 40));
    // No coupon is loaded yet, so the codes passed in stand for the selection until the list
    // arrives.
    couponSubmitButton->setEnabled(!selectedCoupons.empty());
    // The screen owns the button and the button owns this action, so the action holds the screen
    // weakly to avoid an ownership cycle.
    std::weak_ptr<IMCouponViewController> weak = std::static_pointer_cast<IMCouponViewController>(shared_from_this());
    couponSubmitButton->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->submitCoupons();
        },
        ui::TouchUpInside);
    root->addSubview(couponSubmitButton);

    couponTableView = ui::make<ui::TableView>(ui::Rect(0, 0, width, height - 10 - 40 - 10), ui::TableViewStyle::Plain);
    couponTableView->setBackgroundColor(ui::Color::whiteColor());
    couponTableView->rowHeight = kRowHeight;
    couponTableView->allowsMultipleSelection = true;
    couponTableView->setTableHeaderView(couponHeader);
    auto self = std::static_pointer_cast<IMCouponViewController>(shared_from_this());
    couponTableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    couponTableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    root->addSubview(couponTableView);

    // Requested last, so that the table and button exist by the time a reply is shown.
    requestList();
}

void IMCouponViewController::viewDidDisappear(bool animated) {
    IMBaseViewController::viewDidDisappear(animated);
    // The loading view is hidden only when this screen's proxy still has a request running;
    // otherwise it is left alone.
    if (couponProxy && couponProxy->runningCount() > 0) IMUIUtility::hideLoading();
}

void IMCouponViewController::requestList() {
    IMUIUtility::showLoading(text("Loading"));
    if (couponReq) couponProxy->reqCouponList(*couponReq);
}

// The user data is ignored because the request is rebuilt from couponReq; reqCouponListFail
// accordingly passes an empty value.
void IMCouponViewController::requestRetryWithUserData(const fd::Value&) { requestList(); }

// Replaces the list and restores the earlier choice by matching codes. With selectedCoupons
// "A1,B2" and a reply holding A1 and C3, only A1 is ticked; B2 has no coupon object here and so
// cannot be submitted. A coupon without a code is not matched.
void IMCouponViewController::reqCouponListSuccess(const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons) {
    IMUIUtility::hideLoading();
    couponList = coupons;
    const auto preselected = splitCodes(selectedCoupons);
    for (const auto& coupon : couponList) {
        const std::string code = coupon->couponCode.value_or("");
        if (coupon->couponCode && preselected.count(code)) {
            coupon->selected = true;
            selectedCouponDic[code] = coupon;
        }
    }
    reloadTicks();
}

void IMCouponViewController::reqCouponListFail(const std::string&) {
    IMUIUtility::hideLoading();
    showRetryPopAlertWithUserData(fd::Value());
}

// Adds a coupon found by its code, already ticked. A null coupon only ends the loading view, and a
// code that is already listed shows a hint and leaves the list and the ticks unchanged.
void IMCouponViewController::reqAddCouponSuccess(const std::shared_ptr<IMCouponDataModel>& coupon) {
    IMUIUtility::hideLoading();
    if (!coupon) return;
    const std::string code = coupon->couponCode.value_or("");
    for (const auto& listed : couponList)
        if (listed->couponCode.value_or("") == code) {
            IMUIUtility::showFailedHintCompletionBlock(text("business_coupon_add_recur"), nullptr);
            return;
        }
    coupon->selected = true;
    selectedCouponDic[code] = coupon;
    // The new coupon becomes row 0 and moves every other row down by one, so the table's selection
    // has to be set again by index, which reloadTicks does.
    couponList.insert(couponList.begin(), coupon);
    reloadTicks();
    updateSubmitEnabled();
}

void IMCouponViewController::reqAddCouponFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

// Reloads the rows and then selects those whose coupon is flagged, so the table's own selection
// agrees with the model. The two must agree because a tap is reported as a select or a deselect
// according to the table's selection. Before viewDidLoad there is no table and nothing happens.
void IMCouponViewController::reloadTicks() {
    if (!couponTableView) return;
    couponTableView->reloadData();
    for (size_t i = 0; i < couponList.size(); ++i)
        if (couponList[i]->selected)
            couponTableView->selectRowAtIndexPath(ui::IndexPath{0, static_cast<int>(i)}, false,
                                                  ui::TableViewScrollPosition::None);
}

// The button also stays enabled when the screen opened with codes, even if all rows are now
// unticked, so the user can confirm an empty selection and drop the earlier choice.
void IMCouponViewController::updateSubmitEnabled() {
    if (couponSubmitButton) couponSubmitButton->setEnabled(!selectedCouponDic.empty() || !selectedCoupons.empty());
}

// Updates the flag, the dictionary, the visible cell and the button together. A row outside the
// list is ignored.
void IMCouponViewController::setRowTicked(int row, bool ticked) {
    if (row < 0 || static_cast<size_t>(row) >= couponList.size()) return;
    auto coupon = couponList[static_cast<size_t>(row)];
    coupon->selected = ticked;
    const std::string code = coupon->couponCode.value_or("");
    if (ticked)
        selectedCouponDic[code] = coupon;
    else
        selectedCouponDic.erase(code);
    // Only this cell is refreshed, without a table reload. A row with no cell at the moment needs
    // nothing, since cellForRowAtIndexPath fills it from the same coupon later.
    if (auto* cell = couponTableView ? dynamic_cast<IMCouponTableViewCell*>(
                                           couponTableView->cellForRowAtIndexPath(ui::IndexPath{0, row}))
                                     : nullptr)
        cell->setCouponData(coupon);
    updateSubmitEnabled();
}

void IMCouponViewController::submitCoupons() {
    std::vector<std::shared_ptr<IMCouponDataModel>> chosen;
    for (const auto& [code, coupon] : selectedCouponDic) chosen.push_back(coupon);
    // The delegate is told before the pop, while the screen is still in place. The list may be
    // empty.
    if (delegate) delegate->useCoupons(chosen);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int IMCouponViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(couponList.size()); }

std::shared_ptr<ui::TableViewCell> IMCouponViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMCouponTableViewCell>(
        table.dequeueReusableCellWithIdentifier(IMCouponTableViewCell::kIdentifier));
    // A dequeued cell may still show another coupon, so new and reused cells alike are filled from
    // the list below.
    if (!cell) cell = IMCouponTableViewCell::init();
    if (path.row >= 0 && static_cast<size_t>(path.row) < couponList.size())
        cell->setCouponData(couponList[static_cast<size_t>(path.row)]);
    return cell;
}

void IMCouponViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // Closes the keyboard that the code field in the table header may have opened.
    view()->endEditing(true);
    setRowTicked(path.row, true);
}

void IMCouponViewController::didDeselectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    view()->endEditing(true);
    setRowTicked(path.row, false);
}

void IMCouponViewController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

/*
 * Sets up the plan view for changing a placement and feeds it from the edit-info answer. Mode and
 * coupon visibility are set while building, before the request goes out, so the plans arrive in a
 * view that is already configured.
 */
#include "promotion/top/IMStickyPostWtihEditPlanViewController.h"

#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "ui/Screen.h"

std::shared_ptr<IMStickyPostWtihEditPlanViewController> IMStickyPostWtihEditPlanViewController::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    return std::make_shared<IMStickyPostWtihEditPlanViewController>(std::move(info));
}

void IMStickyPostWtihEditPlanViewController::buildStickyPostView() {
    setTitle(fd::Bundle::main().localizedString("business_stickypost_editplan_title"));
    const ui::Size screen = ui::Screen::main().size();
    stickyPostView = IMStickyPostWithPlan::initWithStickyPostReqInfo(stickyPostReqInfo);
    stickyPostView->setFrame({0, 0, screen.width, screen.height - 64});
    stickyPostView->setViewController(std::static_pointer_cast<IMBaseViewController>(shared_from_this()));
    stickyPostView->delegate = delegate;
    stickyPostView->setIsShowCoupon(false);
    stickyPostView->optionType = IMStickyPostOption::kChange;
    view()->addSubview(stickyPostView);
}

void IMStickyPostWtihEditPlanViewController::sendStickyPostRequest() {
    // The record is dereferenced, so the screen must be created with a non-null one.
    stickyPostProxy->reqStickyPostEditInfoWithStickyPostReqInfo(*stickyPostReqInfo);
}

void IMStickyPostWtihEditPlanViewController::reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {
    stickyPostRequestDone();
    // The condition is the whole `offers && offers->planTop` test: with no answer or no plan list
    // the view gets an empty list.
    stickyPostView->setPlanItems(offers && offers->planTop ? *offers->planTop : IMStickyPostDataModel::PlanList{});
}

// The plan view keeps what it had, since only the success path touches its items.
void IMStickyPostWtihEditPlanViewController::reqStickyPostEditInfoFail(const std::string&) { stickyPostRequestFailed(); }

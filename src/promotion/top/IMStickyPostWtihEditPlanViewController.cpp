#include "promotion/top/IMStickyPostWtihEditPlanViewController.h"

#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMStickyPostWtihEditPlanViewController> IMStickyPostWtihEditPlanViewController::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    return std::make_shared<IMStickyPostWtihEditPlanViewController>(std::move(info));
}

void IMStickyPostWtihEditPlanViewController::loadView() {
    IMStickyPostBaseViewController::loadView();
    setTitle(fd::Bundle::main().localizedString("business_stickypost_editplan_title"));
    auto self = std::static_pointer_cast<IMStickyPostWtihEditPlanViewController>(shared_from_this());
    stickyPostProxy = std::make_shared<IMStickyPostProxy>();
    stickyPostProxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));
    const ui::Size screen = ui::Screen::main().size();
    stickyPostView = IMStickyPostWithPlan::initWithStickyPostReqInfo(stickyPostReqInfo);
    stickyPostView->setFrame({0, 0, screen.width, screen.height - 64});
    stickyPostView->setViewController(self);
    stickyPostView->delegate = delegate;
    stickyPostView->setIsShowCoupon(false);
    stickyPostView->optionType = IMStickyPostOption::kChange;
    view()->addSubview(stickyPostView);
}

void IMStickyPostWtihEditPlanViewController::viewDidLoad() {
    IMStickyPostBaseViewController::viewDidLoad();
    p_request();
}

void IMStickyPostWtihEditPlanViewController::p_request() {
    IMUIUtility::showLoading("");
    stickyPostProxy->reqStickyPostEditInfoWithStickyPostReqInfo(*stickyPostReqInfo);
}

void IMStickyPostWtihEditPlanViewController::requestRetryWithUserData(const fd::Value&) { p_request(); }

void IMStickyPostWtihEditPlanViewController::reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {
    IMUIUtility::hideLoading();
    stickyPostView->setPlanItems(offers && offers->planTop ? *offers->planTop : IMStickyPostDataModel::PlanList{});
}

void IMStickyPostWtihEditPlanViewController::reqStickyPostEditInfoFail(const std::string&) {
    IMUIUtility::hideLoading();
    showRetryPopAlertWithUserData(fd::Value());
}

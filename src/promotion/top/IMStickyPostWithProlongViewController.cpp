#include "promotion/top/IMStickyPostWithProlongViewController.h"

#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMStickyPostWithProlongViewController> IMStickyPostWithProlongViewController::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    return std::make_shared<IMStickyPostWithProlongViewController>(std::move(info));
}

void IMStickyPostWithProlongViewController::loadView() {
    IMStickyPostBaseViewController::loadView();
    setTitle(fd::Bundle::main().localizedString("business_stickypost_continue_title"));
    auto self = std::static_pointer_cast<IMStickyPostWithProlongViewController>(shared_from_this());
    stickyPostProxy = std::make_shared<IMStickyPostProxy>();
    stickyPostProxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));
    const ui::Size screen = ui::Screen::main().size();
    stickyPostView = IMStickyPostWithNow::initWithStickyPostReqInfo(stickyPostReqInfo);
    stickyPostView->setFrame({0, 0, screen.width, screen.height - 64});
    stickyPostView->setViewController(self);
    stickyPostView->delegate = delegate;
    stickyPostView->optionType = IMStickyPostOption::kChange;
    view()->addSubview(stickyPostView);
}

void IMStickyPostWithProlongViewController::viewDidLoad() {
    IMStickyPostBaseViewController::viewDidLoad();
    p_request();
}

void IMStickyPostWithProlongViewController::p_request() {
    IMUIUtility::showLoading("");
    stickyPostProxy->reqStickyPostEditInfoWithStickyPostReqInfo(*stickyPostReqInfo);
}

void IMStickyPostWithProlongViewController::requestRetryWithUserData(const fd::Value&) { p_request(); }

void IMStickyPostWithProlongViewController::reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {
    IMUIUtility::hideLoading();
    stickyPostView->setImmediatalyItems(offers && offers->rtTop ? *offers->rtTop : IMStickyPostDataModel::ImmediateList{});
}

void IMStickyPostWithProlongViewController::reqStickyPostEditInfoFail(const std::string&) {
    IMUIUtility::hideLoading();
    showRetryPopAlertWithUserData(fd::Value());
}

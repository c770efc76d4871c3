// The login screen's social-platform login: the platform buttons, the result and binding
// views, and the proxy's answers.
#include "account/screens/IMLoginViewController.h"

#include "ui/Button.h"
#include "widgets/IMUIUtility.h"

// ---- social login

void IMLoginViewController::login3rBtnClick(ui::Button& button) {
    bIs3rdLogin = true;
    // The proxy is made on the first tap and kept for later ones. Its delegate is set before any
    // login starts, so that its answers reach this screen.
    if (!login3rdProxy) {
        login3rdProxy = IM3rdLoginProxy::create();
        login3rdProxy->delegate = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
    }
    // Button tags count up from 2001, so tag 2003 gives type 2. The type is stored because
    // authSuccessWith3rdUidTypeBindUserNameNewUserName ignores its own type argument and passes
    // this value to the result view.
    loginType3rd = button.tag() - 2001;
    IMUIUtility::showLoadingInViewHintText(view(), "");
    login3rdProxy->start3rdLoginWithType(loginType3rd);
}

namespace {

// Puts the view one screen width to the right and slides it in over 0.3 s.
void slideIn(ui::View& host, const std::shared_ptr<ui::View>& view) {
    // A reused view may already be a child, perhaps beneath the other social view, so it is added
    // only if needed but raised every time.
    if (view->superview() != &host) host.addSubview(view);
    host.bringSubviewToFront(view.get());
    auto frame = host.bounds();
    auto start = frame;
    start.origin.x = frame.width();
    view->setFrame(start);
    ui::View::animate(0.3, [view, frame] { view->setFrame(frame); });
}

}  // namespace

void IMLoginViewController::authSuccessWith3rdUidTypeBindUserNameNewUserName(
    const std::string&, int32_t, const std::optional<std::string>& bindUserName,
    const std::optional<std::string>& newUserName) {
    IMUIUtility::hideLoading();
    if (!authSucceedView) {
        authSucceedView = ui::make<IM3rdLoginAuthSucceedView>(view()->bounds(), industryArray);
        authSucceedView->delegate = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
        authSucceedView->login3rdProxy = login3rdProxy;
    }
    // An empty bound name counts as no binding: with "" bound and "u1" as the new name, the view
    // shows "u1" and is marked as a new account. finishBtnClicked later reads that mark to pick
    // the proxy call.
    const bool old = bindUserName && !bindUserName->empty();
    authSucceedView->setUserName(old ? *bindUserName : newUserName.value_or(""));
    authSucceedView->bIsOldAccount = old;
    authSucceedView->cleanData();
    authSucceedView->loginType = loginType3rd;
    slideIn(*view(), authSucceedView);
}

// Needs the proxy that login3rBtnClick makes.
void IMLoginViewController::finishBtnClicked(int32_t industryId) {
    IMUIUtility::showLoadingInViewHintText(view(), "");
    if (authSucceedView && authSucceedView->bIsOldAccount)
        login3rdProxy->chooseIndustry(industryId);
    else
        login3rdProxy->bindNewAccountUserIndustry("", industryId);
}

void IMLoginViewController::bindOldAccountBtnClicked() {
    if (!bindOldAccountView) {
        bindOldAccountView = IM3rdLoginBindOldAccountView::create(view()->bounds(), industryArray);
        bindOldAccountView->delegate = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
        bindOldAccountView->login3rdProxy = login3rdProxy;
    }
    // The view is reused, so it is cleaned before each showing. It slides over the result view,
    // which stays in place beneath.
    bindOldAccountView->cleanData();
    slideIn(*view(), bindOldAccountView);
}

void IMLoginViewController::finishBtnClickedUserNamePassword(int32_t industryId, const std::string& name,
                                                             const std::string& password) {
    IMUIUtility::showLoadingInViewHintText(view(), "");
    // The proxy takes the industry last, whereas this callback receives it first.
    login3rdProxy->bindQvAccountPasswordUserIndustry(name, password, industryId);
}

void IMLoginViewController::login3rdFailedMessage(int32_t, const std::string& message) {
    // The loading hint comes down before the alert goes up. Neither social view is removed here.
    IMUIUtility::hideLoading();
    IMUIUtility::showOkAlertViewTitleMesageCallback("确定", "", message, nullptr);
}


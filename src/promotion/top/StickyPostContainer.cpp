/*
 * Runs the fetch cycle shared by the top-placement screens: build, load, send, then either done or
 * retry.
 */
#include "promotion/top/StickyPostContainer.h"

#include "foundation/Bundle.h"
#include "widgets/IMUIUtility.h"

StickyPostContainer::StickyPostContainer(std::shared_ptr<IMStickyPostReqInfo> info)
    : IMStickyPostBaseViewController(std::move(info)) {}

void StickyPostContainer::loadView() {
    IMStickyPostBaseViewController::loadView();
    auto self = shared_from_this();
    stickyPostProxy = std::make_shared<IMStickyPostProxy>();
    // The aliasing constructor shares ownership with the screen while pointing at its delegate
    // base, so no second, independent owner count is created.
    stickyPostProxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));
    // Comes last because a subclass may hand the proxy to its page here, as the state screen does.
    buildStickyPostView();
}

void StickyPostContainer::viewDidLoad() {
    IMStickyPostBaseViewController::viewDidLoad();
    IMUIUtility::showLoading(fd::Bundle::main().localizedString("Loading"));
    sendStickyPostRequest();
}

void StickyPostContainer::requestRetryWithUserData(const fd::Value&) {
    IMUIUtility::showLoading(fd::Bundle::main().localizedString("Loading"));
    sendStickyPostRequest();
}

void StickyPostContainer::stickyPostRequestFailed() {
    IMUIUtility::hideLoading();
    showRetryPopAlertWithUserData(fd::Value());
}

void StickyPostContainer::stickyPostRequestDone() { IMUIUtility::hideLoading(); }

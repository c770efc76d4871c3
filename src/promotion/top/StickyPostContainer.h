#pragma once

#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostProxy.h"

#include <memory>

// A top-placement screen that fetches its data as soon as its view has loaded: it owns a proxy
// whose delegate it is (made when the view is built), sends its request under the loading view,
// and after a failure offers the retry alert, whose retry sends the same request again.
class StickyPostContainer : public IMStickyPostBaseViewController, public IMStickyPostProxyDelegate {
public:
    explicit StickyPostContainer(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "StickyPostContainer"; }

    std::shared_ptr<IMStickyPostProxy> stickyPostProxy;

    // Builds the root view and the proxy, then `buildStickyPostView`.
    void loadView() override;
    // Shows the loading view and sends the request.
    void viewDidLoad() override;
    void requestRetryWithUserData(const fd::Value& userData) override;

protected:
    // The screen's own controls, after the proxy is made.
    virtual void buildStickyPostView() {}
    // The screen's one request through `stickyPostProxy`.
    virtual void sendStickyPostRequest() = 0;
    // For the request's failure callback: hides the loading view and shows the retry alert.
    void stickyPostRequestFailed();
    // For the request's success callback: hides the loading view.
    void stickyPostRequestDone();
};

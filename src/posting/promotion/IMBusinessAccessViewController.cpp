/*
 * Shows the promotion web page for one record. The constructor sets the title and builds the
 * address, and viewDidLoad creates the web view and loads that address. Closing, whether asked for
 * by the page's script or by the back button, is reported to the delegate.
 */
#include "posting/promotion/IMBusinessAccessViewController.h"

#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobPositionDataModel.h"

#include <chrono>
#include <cstdio>

IMBusinessAccessViewController::IMBusinessAccessViewController(std::shared_ptr<IMBaseObjectModel> post, int64_t type)
    : postInfo(std::move(post)), businessType(type) {
    static const char* const keys[] = {"business_accurate_title", "business_intelligent_title", "business_stickie_title"};
    // Types start at 1 and the table at 0, so type 3 takes keys[2], the top placement title.
    if (type >= 1 && type <= 3)
        setTitle(fd::Bundle::main().localizedString(keys[type - 1]));
    else
        FD_LOG("%s", "error business type!!!");
    p_dispostBusinessUrl();
    opened().push_back(static_cast<int>(type));
}

IMBusinessAccessViewController::~IMBusinessAccessViewController() {
    // The web view is made in viewDidLoad, so it is null if the page was never shown. Clearing
    // both delegates stops callbacks to this page should the web view outlive it.
    if (webView) {
        webView->imDelegate.reset();
        webView->delegate.reset();
    }
}

void IMBusinessAccessViewController::p_dispostBusinessUrl() {
    auto position = std::dynamic_pointer_cast<JobPositionDataModel>(postInfo);
    // For any other record the address and infoId stay empty, and reqBusinessUrl then loads
    // nothing.
    if (!position || !position->jobid) return;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The first call just measures. For a length of 40 the buffer gets 41 bytes, the last for the
    // terminator, which the resize below cuts off. Both calls must use the same values, or the
    // length would not fit.
    const int size = std::snprintf(nullptr, 0, kPathFormat, static_cast<long long>(businessType),
                                   position->jobid->c_str(), now);
    std::string path(size_t(size) + 1, '\0');
    std::snprintf(path.data(), path.size(), kPathFormat, static_cast<long long>(businessType), position->jobid->c_str(),
                  now);
    path.resize(size_t(size));
    businessUrl = ServiceHosts::shared().businessWebHost() + path;
    infoId = *position->jobid;
}

void IMBusinessAccessViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<IMBusinessAccessViewController>(shared_from_this());
    webView = IMWebView2::initWithViewController(self);
    webView->uploadImageType = 2;
    // Set before the load starts, so that no event of the first page is missed.
    webView->imDelegate = std::static_pointer_cast<IMWebView2Delegate>(self);
    const auto bounds = view()->bounds();
    webView->setFrame(ui::Rect{0, 0, bounds.size.width, bounds.size.height - 64});
    view()->addSubview(webView);
    reqBusinessUrl();
}

void IMBusinessAccessViewController::reqBusinessUrl() {
    if (businessUrl.empty()) return;
    std::map<std::string, std::string> headers;
    const auto& ppu = IMMemMgr::sharedInstance().userPPU;
    // The ticket goes only to the service's own hosts.
    if (ppu && !ppu->empty() && ServiceHosts::shared().isTicketHost(businessUrl)) headers["Cookie"] = *ppu;
    webView->loadRequest(businessUrl, headers);
}

// Tells the delegate without leaving the screen itself.
void IMBusinessAccessViewController::viewControllerWillCloseFromJs() {
    if (auto d = delegate.lock()) d->businessViewControllerWillClose();
}

void IMBusinessAccessViewController::backAction() {
    // Steps back through the web history first; the screen closes once there is none left.
    if (webView && webView->canGoBack()) {
        webView->goBack();
        return;
    }
    // The delegate is told before the base class handles the back action.
    if (auto d = delegate.lock()) d->businessViewControllerWillClose();
    IMBaseViewController::backAction();
}

std::vector<int>& IMBusinessAccessViewController::opened() {
    // One list shared by all pages of this class; each constructor call adds its type, even if the
    // page is never shown.
    static std::vector<int> kinds;
    return kinds;
}

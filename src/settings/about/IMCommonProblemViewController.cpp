/*
 * Shows a help page in a web view and ties the loading indicator to the page's progress. loadView
 * creates the web view and viewDidLoad then works out the address and cookie, becomes the delegate
 * and starts the request. The delegate calls go on to the web view's own handlers before the
 * indicator changes.
 */
#include "settings/about/IMCommonProblemViewController.h"

#include "net/ServiceHosts.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

#include <map>

IMCommonProblemViewController::~IMCommonProblemViewController() {
    // The web view is shared and can outlive this screen, so its link back is cut here; it is null
    // when the view was never loaded.
    if (webView) webView->delegate.reset();
}

void IMCommonProblemViewController::loadView() {
    IMBaseViewController::loadView();
    initUI();
}

void IMCommonProblemViewController::initUI() {
    JobReport::jobPUReportWithDictionary("tjob_cjwtxqy_changjwtMy_show", fd::Value::object());
    setTitle(fd::Bundle::main().localizedString("setting_problem", ""));
    auto bounds = view()->bounds();
    webView = IMWebView::initWithFrame({0, 0, bounds.size.width, bounds.size.height - 64});
    view()->addSubview(webView);
}

void IMCommonProblemViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    initData();
}

// Needs the web view made by initUI. The cookie is reset first, so a repeated call without a
// usable ticket doesn't report the earlier one.
void IMCommonProblemViewController::initData() {
    pageURL_ = ServiceHosts::shared().productSiteHost() + kPath;
    cookie_.reset();
    std::map<std::string, std::string> headers;
    const auto& ppu = IMMemMgr::sharedInstance().userPPU;
    // The ticket goes only to the service's own hosts.
    if (ppu && !ppu->empty() && ServiceHosts::shared().isTicketHost(pageURL_)) {
        cookie_ = ppu;
        headers["Cookie"] = *ppu;
    }
    // Set before the request so that the first start callback already has a receiver. The dynamic
    // cast crosses from the controller base to the delegate base.
    webView->delegate = std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this());
    webView->loadRequest(pageURL_, headers);
}

void IMCommonProblemViewController::webViewDidStartLoad(ui::WebView& web) {
    if (webView) webView->imWebViewDidStartLoad(web);
    IMUIUtility::showLoading("加载中");
}

void IMCommonProblemViewController::webViewDidFinishLoad(ui::WebView& web) {
    if (webView) webView->imWebViewDidFinishLoad(web);
    IMUIUtility::hideLoading();
}

void IMCommonProblemViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    if (webView) webView->imWebViewDidFailLoadWithError(web, code, message);
    // The indicator goes before the failure hint appears.
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock("加载失败", nullptr);
}

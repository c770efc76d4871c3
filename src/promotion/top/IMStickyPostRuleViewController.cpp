#include "promotion/top/IMStickyPostRuleViewController.h"

#include "foundation/Bundle.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "widgets/web/IMWebView.h"

#include <mutex>

namespace {
std::mutex& stickyPostRulesMutex() {
    static std::mutex m;
    return m;
}
std::string& stickyPostRulesHost() {
    static std::string host = "http://127.0.0.1:8080";
    return host;
}
}  // namespace

void IMStickyPostRuleViewController::setRulesHost(std::string base) {
    std::lock_guard lock(stickyPostRulesMutex());
    stickyPostRulesHost() = std::move(base);
}

std::string IMStickyPostRuleViewController::ruleAddress() {
    std::lock_guard lock(stickyPostRulesMutex());
    return stickyPostRulesHost() + "/337.html#h";
}

void IMStickyPostRuleViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("business_stickypost_rule_title"));
    const auto size = ui::Screen::main().size();
    // The app's web view, for its rule on "tel:" links; without its progress bar.
    ruleWebView = std::make_shared<IMWebView>(ui::Rect{0, 0, size.width, size.height - 64});
    ruleWebView->scalesPageToFit = true;
    view()->addSubview(ruleWebView);
    ruleWebView->loadRequest(ruleAddress());
}

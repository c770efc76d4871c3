/*
 * Builds the address of the rules page from the configured host and loads it in a web view added
 * to this screen.
 */
#include "promotion/top/IMStickyPostRuleViewController.h"

#include "foundation/Bundle.h"
#include "shell/state/ServiceAddresses.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "widgets/web/IMWebView.h"

// The host is looked up at each call and not stored, so a changed setting applies to the next
// rules screen.
std::string IMStickyPostRuleViewController::ruleAddress() {
    return ServiceAddresses::shared().of(ServiceAddresses::kTopRules) + "/337.html#h";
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

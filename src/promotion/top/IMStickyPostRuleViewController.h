#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

namespace ui {
class WebView;
}

// The top-placement rules: a plain web page at the rules host's "/337.html#h".
class IMStickyPostRuleViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMStickyPostRuleViewController"; }
    void viewDidLoad() override;

    // The address loaded: the rules-page host (ServiceAddresses' "top_rules", e.g.
    // "http://127.0.0.1:8080") with "/337.html#h".
    static std::string ruleAddress();

    std::shared_ptr<ui::WebView> ruleWebView;
};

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

    // The address loaded: the rules-page host (a setting) with "/337.html#h".
    static std::string ruleAddress();
    // The rules-page host (tessel.json "top_rules"), e.g. "http://127.0.0.1:8080".
    static void setRulesHost(std::string base);

    std::shared_ptr<ui::WebView> ruleWebView;
};

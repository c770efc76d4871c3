#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>

class IMFuncListDataModel;
class IMWebView;
namespace ui {
class Button;
}

// A feature's introduction page with its call-to-action bar. At most one such screen stays
// on a navigation stack: the newest.
class IMFuncDetailViewController : public IMBaseViewController {
public:
    static constexpr double kBarHeight = 50;
    std::string typeName() const override { return "IMFuncDetailViewController"; }

    // Before the screen is shown.
    void setDataModel(std::shared_ptr<IMFuncListDataModel> entry) { dataModel = std::move(entry); }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void linkButtonClicked();

    std::shared_ptr<IMFuncListDataModel> dataModel;
    double bottomHeight = 0;
    std::shared_ptr<IMWebView> webView;
    std::shared_ptr<ui::View> bottomBar;
    std::shared_ptr<ui::Button> linkButton;
};

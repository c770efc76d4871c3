#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>

class IMTesselTeamProxy;
class IMWebView;
namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The service team's messages as one web page (no command bridge), with the functions list
// and the activities hint under it and the feedback screen on the right of the bar.
class IMTesselTeamViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMTesselTeamViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    void showData();
    void showNoData();
    void goToFeedBack();
    void leftBtnClicked();
    void rightBtnClicked();

    static constexpr const char* kNoActivity = "近期无活动。更多精彩活动，正在酝酿，敬请期待。";

    std::shared_ptr<IMTesselTeamProxy> teamProxy;
    std::shared_ptr<IMWebView> teamWebView;
    std::shared_ptr<ui::View> bottomBar;
    std::shared_ptr<ui::Button> leftButton, rightButton;
    std::shared_ptr<ui::Label> noDataLabel;

private:
    void push(const char* screenName);
};

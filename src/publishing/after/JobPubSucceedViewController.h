#pragma once

#include "positions/requests/JobPositionMgrProxy.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The page shown once a vacancy is published: a head telling so, then sharing the position (or
// completing the company profile) and managing the published positions. Presented by the
// publishing manager as the root of a navigation controller of its own.
class JobPubSucceedViewController : public IMBaseViewController, public JobPositionMgrProxyDelegate {
public:
    static constexpr const char* kTitleText = "发布成功！";
    static constexpr const char* kShareText = "我们为您生成了移动招聘主页，\n分享带来更多求职者！";
    static constexpr const char* kCompleteText = "想要更多求职者看到您发的信息？\n快去完善公司资料吧！";
    static constexpr const char* kShareButton = "分享职位";
    static constexpr const char* kCompleteButton = "马上完善公司资料";
    static constexpr const char* kManageButton = "管理我发布的职位";

    // Makes the page and its position-management proxy (with the page as its delegate).
    static std::shared_ptr<JobPubSucceedViewController> init();
    std::string typeName() const override { return "JobPubSucceedViewController"; }
    void viewDidLoad() override;

    // Closes the page (its navigation controller, animated).
    void backAction() override;
    // Shares the position (complete profile) or goes to the company profile.
    void searchBtnClicked();
    // Goes to the position-management tab.
    void mgrBtnClicked();
    void sharePosion();

    int64_t fromType = 0;            // not used
    int64_t companyPercentFlag = 0;  // 1: the company profile is complete
    std::string jobid;               // the published position
    std::string infoMsg;             // styled text shown instead of the standard one
    double buttonTop = 0;
    std::shared_ptr<JobPositionMgrProxy> jobPositionMgrProxy;

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> titleLabel, infoLabel;
    std::shared_ptr<ui::Button> searchButton, mgrButton;

private:
    void dismissThen(bool animated, std::function<void()> then);
};

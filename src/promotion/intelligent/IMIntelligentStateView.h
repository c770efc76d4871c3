#pragma once

#include "promotion/intelligent/IMIntelligentBaseView.h"

#include "widgets/neighbours/IMReCharge.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Label;
class Switch;
}
class IMBaseViewController;

// The campaign screen's top strip: one line for a new campaign; for an existing one the post's
// title, the campaign text and the on/off switch, and a top-up link while the balance is used up.
class IMIntelligentStateView : public IMIntelligentBaseView, public IMReChargeDelegate {
public:
    static constexpr double kNewHeight = 40, kLiveHeight = 80, kNoBalanceHeight = 100;
    static constexpr const char* kRechargeName = "智能充值";
    explicit IMIntelligentStateView(const ui::Rect& frame) : IMIntelligentBaseView(frame) {}
    static std::shared_ptr<IMIntelligentStateView> init(double width);
    std::string typeName() const override { return "IMIntelligentStateView"; }

    std::string postId;
    const std::string& postTitle() const { return postTitle_; }
    void setPostTitle(const std::string& title);
    bool nobalance() const { return nobalance_; }
    void setNobalance(bool flag);
    std::weak_ptr<IMBaseViewController> viewController;

    std::shared_ptr<ui::Label> advtDescLabel, titleLabel, intelligentDescLabel;
    std::shared_ptr<ui::Switch> intelligentSwitch;
    std::shared_ptr<ui::Label> intelligentBlanceLabel, intelligentRechargeLabel;
    int32_t tempAdvtState = 0;
    std::shared_ptr<IMReCharge> imReCharge;

    void setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) override;
    void changeState();
    void revertSwitch();
    void goToRecharge();
    void reChargeSuccessCallBack() override;

private:
    void build();
    void setHeight(double height);
    std::string postTitle_;
    bool nobalance_ = false;
};

/*
 * Declares the screen of one post's campaign and the callbacks its opener can receive. The screen
 * is itself the proxy, coupon and scroll delegate, so network replies, coupon choices and drags
 * arrive as overrides here. loadView has to run before viewDidLoad, because the first makes the
 * proxy that the second uses. Views and proxy are therefore null on a freshly constructed object.
 */
#pragma once

#include "promotion/coupons/IMCouponSelectView.h"
#include "promotion/intelligent/IMIntelligentProxy.h"

#include "ui/ScrollView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

class IMIntelligentDataModel;
class IMIntelligentFormView;
class IMIntelligentStateView;
class IMIntelligentSubmitView;

// Both optional.
class IMIntelligentDelegate {
public:
    virtual ~IMIntelligentDelegate() = default;
    // Called kSuccessDelay seconds after a successful commit, just before the screen is popped.
    virtual void submitIntelligentSuccess() {}
    // Called as soon as the state change succeeds; the screen stays open.
    virtual void changeIntelligentStateSuccess() {}
};

// The screen on which an account creates or changes the pay-per-click campaign of one post:
// state strip, form, coupon row (when the record offers coupons) and submit bar in one scroll view.
class IMIntelligentViewController : public IMBaseViewController,
                                    public IMIntelligentProxyDelegate,
                                    public IMCouponSelectViewDelegate,
                                    public ui::ScrollViewDelegate {
public:
    // The space between stacked parts, the space below the submit bar, and the seconds between a
    // successful commit and the closing.
    static constexpr double kGap = 10, kBottom = 30, kSuccessDelay = 2.0;
    IMIntelligentViewController(std::string postId, std::string postTitle);
    static std::shared_ptr<IMIntelligentViewController> initWithPostIdWithTitle(const std::string& postId,
                                                                                const std::string& postTitle);
    std::string typeName() const override { return "IMIntelligentViewController"; }

    // Weak, so the screen does not keep its opener alive; it is locked before a call, and an
    // opener that is gone is skipped.
    std::weak_ptr<IMIntelligentDelegate> delegate;
    std::shared_ptr<IMIntelligentProxy> intelligentProxy;
    std::shared_ptr<ui::ScrollView> intelligentUIScrollView;
    std::shared_ptr<IMIntelligentStateView> stateView;
    std::shared_ptr<IMIntelligentFormView> formView;
    // Null until a record with a non-zero couponFlag arrives; the layout tests for this.
    std::shared_ptr<IMCouponSelectView> couponSelectView;
    std::shared_ptr<IMIntelligentSubmitView> submitView;
    std::string postId, postTitle;
    // Null until the first successful info reply, then shared with the strip, form and submit bar.
    std::shared_ptr<IMIntelligentDataModel> intelligentInfo;

    void loadView() override;
    void viewDidLoad() override;
    void requestRetryWithUserData(const fd::Value& userData) override;
    void setEditState();
    // The coupon row's choice: its codes are committed; the total is not used here.
    std::optional<std::string> couponSelectedWithSelectedCodesWithTotleMoney(
        const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons, const std::string& codes,
        int64_t totleMoney) override;

    // ---- IMIntelligentProxyDelegate
    void reqIntelligentInfoSuccess(const std::shared_ptr<IMIntelligentDataModel>& info) override;
    void reqIntelligentInfoFail(const std::string& message) override;
    void submitIntelligentInfoSuccess(const std::string& message) override;
    void submitIntelligentInfoFail(const std::string& message) override;
    void submitIntelligentStateSuccess(const std::string& message) override;
    void submitIntelligentStateFail(const std::string& message) override;
    void uploadIntelligentImageSuccess(const std::string& path) override;
    void uploadIntelligentImageFail(const std::string& message) override;
    void reqUserBalanceSuccess(const fd::Value& balance) override;
    void reqUserBalanceFail(const std::string& message) override;

    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void initData();
    // Call after intelligentInfo is set and before p_updateViewSize, which gives the row its
    // place.
    void makeCouponRow();
    void p_updateViewSize();
    void p_submitIntelligentInfoSuccessOfLater(const std::string& message);
};

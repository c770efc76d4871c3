#pragma once

#include "foundation/Value.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}
class JobFastRecruitProxy;

// The identifiers of a started call-back call.
class JobFreePhoneModel {
public:
    std::optional<std::string> requestId, callId;
    // Fills the two fields by name (numbers as their text).
    static std::shared_ptr<JobFreePhoneModel> initWithDictionary(const fd::Value& dictionary);
};

class JobFreePhoneDelegate {
public:
    virtual ~JobFreePhoneDelegate() = default;
    // Either identifier is none when no call was started.
    virtual void cancelFreePhoneWithRequestIdCallId(const std::optional<std::string>& requestId,
                                                    const std::optional<std::string>& callId) = 0;
};

// The waiting screen of a free call-back call between the employer and a job seeker: it starts
// the call each time it comes into view, shakes a phone meanwhile, and cancels the call through
// its delegate when the employer leaves it.
class JobFreePhoneViewController : public IMBaseViewController {
public:
    static constexpr const char* kTitle = "免费致电求职者";
    static constexpr const char* kStateText = "请准备接听...";
    static constexpr const char* kFailure = "呼叫失败，请稍后重试";
    static constexpr const char* kShakeKey = "animationGroup";

    static std::shared_ptr<JobFreePhoneViewController> initWithEntPhonePhone(std::optional<std::string> entphone,
                                                                             std::optional<std::string> phone);
    std::string typeName() const override { return "JobFreePhoneViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backAction() override;

    void ringUp();
    void shakeView(ui::View& view);

    std::optional<std::string> entphone, phone;
    std::weak_ptr<JobFreePhoneDelegate> delegate;
    std::shared_ptr<JobFastRecruitProxy> jobFastRecruitProxy;
    std::shared_ptr<JobFreePhoneModel> jobFreePhoneModel;
    std::shared_ptr<ui::ImageView> backgroundImg, phoneView;
    std::shared_ptr<ui::Label> titleLabel, stateLabel;
    std::shared_ptr<ui::Button> cirlButton;
    std::shared_ptr<ui::View> bottomView;

private:
    static void addShakeCycle(std::weak_ptr<ui::View> view);
};

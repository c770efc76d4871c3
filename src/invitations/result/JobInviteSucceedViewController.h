#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

// Tells the employer that invitations went out and how many free invitations are left today.
// No back button: "完成" goes back to the nearest resume detail (else the stack's second
// screen), the button to the nearest resume search (else the first screen).
class JobInviteSucceedViewController : public IMBaseViewController {
public:
    static constexpr double kTopViewHeight = 290;

    std::string typeName() const override { return "JobInviteSucceedViewController"; }
    void viewDidLoad() override;
    void addBackButton() override {}

    void setRemainCount(int32_t count) { remainCount = count; }
    void inviteBtnClicked();
    void complete();

    int32_t remainCount = 0;
    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::Button> inviteBtn;

    // Goes back to the first screen of that class from the bottom of the stack, or to the
    // screen at `fallback` when there is none.
    static void popBackTo(ui::ViewController& from, const std::string& className, size_t fallback);
};

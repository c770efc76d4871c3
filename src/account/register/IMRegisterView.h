#pragma once
#include "account/screens/CodeCountdown.h"
#include "base/screen/IMTextField.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include <cstdint>
#include <memory>

// The registration form: phone, SMS code and password rows, the get-code button with its
// 60 s countdown, the register button and the link back to the login.
class IMRegisterView : public ui::View {
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr double kHeight = 260;

    explicit IMRegisterView(const ui::Rect& frame);
    ~IMRegisterView() override;
    std::string typeName() const override { return "IMRegisterView"; }

    std::shared_ptr<IMTextField> phoneField, vCodeField, pwdField;
    std::shared_ptr<ui::Button> getVCodeBtn, registerBtn, loginBtn;
    std::shared_ptr<ui::Label> timeHintLab;

    void startCountdown();
    bool isCountdowning() const { return countdown_->count() > 0; }
    int32_t mTimerCount() const { return countdown_->count(); }
    void handleTimer();
    // Moves the form so the register button stays above the keyboard; back when it leaves.
    void keyboardWillChangeFrame(const fd::Value& userInfo);
    void touchesBegan(const ui::Touch& touch) override;

    ui::Rect restingFrame;

private:
    std::unique_ptr<CodeCountdown> countdown_;
};

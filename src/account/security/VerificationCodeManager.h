#pragma once
#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/IMBaseViewController.h"
#include <functional>
#include <memory>
#include <string>

// Receives the typed security code. The answer is optional: without it the screen stays.
struct VerificationCodeDelegate {
    std::function<void(const std::string& code)> getVerificationCodeAck;
};

// Asks for the code of an account-security check (sent by SMS to the bound phone) and hands it
// to its opener, then pops itself. Sends nothing and checks only that the field is not empty.
class VerificationCodeManager : public IMBaseViewController {
public:
    VerificationCodeManager();
    std::string typeName() const override { return "VerificationCodeManager"; }

    std::weak_ptr<VerificationCodeDelegate> delegate;
    int space = 10;
    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<IMTextField> codeTextFeild;
    std::shared_ptr<ui::Button> submitBtn;

    void viewDidLoad() override;
    void submitHandler();

private:
    void initVerificationCodeView();
};

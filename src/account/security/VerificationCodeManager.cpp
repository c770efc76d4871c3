/*
 * Shows a prompt, a number field and a submit button, and passes the typed code to the screen's
 * delegate. The controls are built and laid out in the constructor and join the view only in
 * viewDidLoad. A tap on the button runs submitHandler, which shows a hint for an empty field, does
 * nothing without a receiver, and otherwise delivers the code and leaves.
 */
#include "account/security/VerificationCodeManager.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

VerificationCodeManager::VerificationCodeManager() {
    setTitle("账号安全验证码");
    initVerificationCodeView();
}

void VerificationCodeManager::initVerificationCodeView() {
    // Leaves a margin of `space` on both sides: a 320-point screen gives 320 - 2 * 10 = 300.
    const double width = ui::Screen::main().bounds().size.width - 2 * space;
    promptLabel = ui::make<ui::Label>();
    promptLabel->setText("您的账号出现安全隐患，包含验证码的短信已发送至您绑定的手机号");
    promptLabel->setFont(FontAdditions::imNormalFont());
    promptLabel->setTextColor(ColorAdditions::imGrayFontColor());
    promptLabel->setNumberOfLines(0);
    // The prompt wraps, so its height is measured at the final width first; the field and the
    // button are then stacked below its bottom edge.
    const double height = promptLabel->sizeThatFits({width, 1000}).height;
    promptLabel->setFrame({double(space), double(space), width, height});

    codeTextFeild = ui::make<IMTextField>(ui::Rect{double(space), promptLabel->frame().maxY() + space, width, 40});
    codeTextFeild->setFont(FontAdditions::imBigFont());
    codeTextFeild->layer().setBorderWidth(1);
    codeTextFeild->layer().setBorderColor(ColorAdditions::imBorderColor());
    codeTextFeild->layer().setCornerRadius(7);
    codeTextFeild->setPlaceholder(fd::Bundle::main().localizedString("请输入收到的验证码"));
    codeTextFeild->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    codeTextFeild->setKeyboardType(ui::KeyboardType::NumberPad);

    submitBtn = ButtonAdditions::imButtonWithYellowColor();
    submitBtn->setTitle("确定");
    submitBtn->setFrame({double(space), codeTextFeild->frame().maxY() + 20, width, 40});
    // The button lives in this screen's view, so its action may hold the screen plainly.
    submitBtn->addTarget(this, [this](ui::Control&) { submitHandler(); }, ui::TouchUpInside);
}

void VerificationCodeManager::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->addSubview(promptLabel);
    view()->addSubview(codeTextFeild);
    view()->addSubview(submitBtn);
}

void VerificationCodeManager::submitHandler() {
    const auto code = codeTextFeild->text();
    if (code.empty()) {
        IMUIUtility::showFailedHintCompletionBlock("您还没有输入验证码", nullptr);
        return;
    }
    // Locking keeps the receiver alive during the call. The code is handed over before the pop.
    auto d = delegate.lock();
    if (!d || !d->getVerificationCodeAck) return;
    d->getVerificationCodeAck(code);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

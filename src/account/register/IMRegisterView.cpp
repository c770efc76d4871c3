/*
 * Builds the whole registration form in the constructor: a white panel of three 45-point rows,
 * then the buttons under it. The controls are public members and get no actions here, so the
 * owning screen has to wire them. The get-code button and the time hint share one frame, and the
 * countdown object decides which of the two is seen. Every later move is measured against
 * restingFrame, which is the frame given at construction, so that frame must be the form's place
 * with no keyboard up.
 */
#include "account/register/IMRegisterView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

#include <algorithm>


IMRegisterView::IMRegisterView(const ui::Rect& frame) : ui::View(frame), restingFrame(frame) {
    const double W = frame.width();
    auto panel = ui::make<ui::View>(ui::Rect{0, 20, W, 135});
    panel->setBackgroundColor(ui::Color::whiteColor());
    addSubview(panel);
    auto line = [&](const ui::Rect& r) {
        auto v = ui::make<ui::View>(r);
        v->setBackgroundColor(ColorAdditions::imSepLineColor());
        panel->addSubview(v);
    };
    // The lines follow the 45-point rows: full-width ones at the panel's top and bottom, inset
    // ones at 45 and 90. The last sits at 134.5 so that its half point still falls inside the
    // 135-point panel.
    line({0, 0, W, 0.5});
    line({15, 45, W - 30, 0.5});
    line({15, 90, W - 30, 0.5});
    line({0, 134.5, W, 0.5});
    // Stands just left of the get-code button. With W = 320 it is at x = 213.5 and the button
    // starts at 214; 9 points above and below centre it in the row.
    line({W - 106 - 0.5, 9, 0.5, 27});

    const char* captions[] = {"手机号", "验证码", "密　码"};
    for (int i = 0; i < 3; ++i) {
        auto l = ui::make<ui::Label>();
        l->setFrame({15, 45.0 * i, 60, 45});
        l->setText(captions[i]);
        l->setFont(FontAdditions::im32pxFont());
        l->setTextColor(ColorAdditions::imDarkGrayColor());
        panel->addSubview(l);
    }
    auto field = [&](int row, double rightGap, const char* placeholder, ui::KeyboardType keyboard) {
        // The field starts where the 60-point caption ends (15 + 60) and stops rightGap short of
        // the edge. With W = 320 the phone field is 320 - 106 - 75 = 139 wide, leaving room for
        // the button, and the others are 230.
        auto f = ui::make<IMTextField>(ui::Rect{75, 45.0 * row, W - rightGap - 75, 45});
        f->setPlaceholder(placeholder);
        f->setFont(FontAdditions::im28pxFont());
        f->setTextColor(ColorAdditions::imDarkGrayColor());
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        f->setKeyboardType(keyboard);
        panel->addSubview(f);
        return f;
    };
    phoneField = field(0, 106, "请输入手机号", ui::KeyboardType::PhonePad);
    vCodeField = field(1, 15, "验证短信中的数字", ui::KeyboardType::NumberPad);
    pwdField = field(2, 15, "6-16个字符", ui::KeyboardType::ASCIICapable);
    pwdField->setSecureTextEntry(true);

    getVCodeBtn = ui::Button::withType(ui::ButtonType::Custom);
    getVCodeBtn->setFrame({W - 106, 0, 106, 45});
    getVCodeBtn->setTitle("获取验证码");
    getVCodeBtn->titleLabel().setFont(FontAdditions::im32pxFont());
    getVCodeBtn->setTitleColor(ColorAdditions::imQvOrangeColor());
    getVCodeBtn->setTitleColor(ColorAdditions::imQvOrangeHlColor(), ui::StateHighlighted);
    getVCodeBtn->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateDisabled);
    panel->addSubview(getVCodeBtn);
    timeHintLab = ui::make<ui::Label>();
    timeHintLab->setFrame(getVCodeBtn->frame());
    timeHintLab->setTextAlignment(ui::TextAlignment::Center);
    timeHintLab->setTextColor(ColorAdditions::imMidLightGrayColor());
    timeHintLab->setNumberOfLines(2);
    timeHintLab->setFont(ui::Font::systemFont(14));
    timeHintLab->setHidden(true);
    panel->addSubview(timeHintLab);
    // Made last of the row's parts because it takes shared ownership of both views, which must
    // exist by now.
    countdown_ = std::make_unique<CodeCountdown>(getVCodeBtn, timeHintLab);

    registerBtn = ButtonAdditions::imQvOrangeBtn();
    registerBtn->setTitle("注册");
    registerBtn->setAccessibilityLabel("注册");  // the bar's title reads the same
    registerBtn->setFrame({20, 175, W - 40, 45});
    addSubview(registerBtn);
    loginBtn = ui::Button::withType(ui::ButtonType::Custom);
    // Placed from the register button, so moving that one moves this and the label beside it. With
    // W = 320 the register button ends at x = 300 and y = 220, so the link is at x = 265 and y =
    // 235 and ends at 255, inside kHeight.
    loginBtn->setFrame({registerBtn->frame().maxX() - 35, registerBtn->frame().maxY() + 15, 35, 20});
    loginBtn->setTitle("登录");
    loginBtn->titleLabel().setFont(FontAdditions::im32pxFont());
    loginBtn->setTitleColor(ColorAdditions::imQvOrangeColor());
    loginBtn->setTitleColor(ColorAdditions::imQvOrangeHlColor(), ui::StateHighlighted);
    loginBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    addSubview(loginBtn);
    auto have = ui::make<ui::Label>();
    have->setFrame({loginBtn->frame().x() - 105, loginBtn->frame().y(), 105, 20});
    have->setText("已有账号？");
    have->setTextAlignment(ui::TextAlignment::Right);
    have->setFont(FontAdditions::im32pxFont());
    have->setTextColor(ColorAdditions::imDarkGrayColor());
    addSubview(have);
}

IMRegisterView::~IMRegisterView() = default;

void IMRegisterView::startCountdown() {
    countdown_->start(kCountdownSeconds);
    // The button that was tapped is hidden now, so typing goes on in the code field.
    vCodeField->becomeFirstResponder();
}

void IMRegisterView::handleTimer() { countdown_->tick(); }

void IMRegisterView::touchesBegan(const ui::Touch&) { endEditing(true); }

void IMRegisterView::keyboardWillChangeFrame(const fd::Value& userInfo) {
    auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // A notification without an end frame leaves the form where it is.
    if (!end) return;
    auto target = restingFrame;
    // A keyboard whose top is at or past the screen's bottom is leaving, and then the target stays
    // restingFrame.
    if (end->origin.y < ui::Screen::main().bounds().size.height) {
        const double buttonBottom = registerBtn->convertRectTo(registerBtn->bounds(), nullptr).maxY();
        if (end->origin.y == buttonBottom) return;
        // The resting top is the bar's height: the form never goes under the bar nor below
        // its resting place.
        const double top = frame().y() + (end->origin.y - buttonBottom);
        if (top < restingFrame.y()) return;
        target.origin.y = std::min(top, restingFrame.y());
    }
    auto self = sharedSelf();
    // The block holds the view itself, so it lives until the block is released.
    ui::View::animate(0.3, [self, target] { self->setFrame(target); });
}

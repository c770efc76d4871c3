/*
 * Builds the token login panel: two read-only rows at the very top, then the login button and a
 * link to the other login, all on one background view. Positions are computed from the main
 * screen's size, while the frame passed in sizes only the background.
 */
#include "account/screens/IMVRNLoginView.h"

#include "account/screens/LoginPanelParts.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Screen.h"

IMVRNLoginView::IMVRNLoginView(const ui::Rect& frame) : ui::View(frame) {
    bkgView_ = loginpanel::makeBackground(bounds());
    createView();
}

void IMVRNLoginView::createView() {
    addSubview(bkgView_);
    const auto screen = ui::Screen::main().bounds();
    const double W = screen.size.width, H = screen.size.height;
    // The gap is 40 at height 568 and about 47 at 667.
    const double gap = 40 * H / 568;

    auto input = loginpanel::makeInputPanel(W, 0, "手机号码 ", "动态密码 ", 88);
    inputPanel = input.panel;
    bkgView_->addSubview(inputPanel);
    accountField = loginpanel::makeField({103, 0, W - 50 - 103, 44}, "login_placeholder_name");
    passwordField = loginpanel::makeField({103, 44, W - 15 - 103, 44}, "login_placeholder_password");
    for (auto& field : {accountField, passwordField}) {
        field->setTextColor(ColorAdditions::colorWithStringColorAlpha("#999999", 1));
        // With touches off the user cannot edit either row, so the values must be set from code
        // through the public fields.
        field->setUserInteractionEnabled(false);
        inputPanel->addSubview(field);
    }

    loginBtn = ButtonAdditions::imQvOrangeBtn();
    loginBtn->setTitle(loginpanel::text("login_button_login"), ui::StateNormal);
    loginBtn->titleLabel().setFont(FontAdditions::im34pxFont());
    // The 88 stands for the two 44-high rows and is not read from the panel's frame, so a change
    // in row height must be repeated here and in the link below.
    loginBtn->setFrame({20, 88 + gap, W - 40, 44});
    bkgView_->addSubview(loginBtn);

    otherBtn = loginpanel::makeTextButton({W - 20 - 140, 88 + 2 * gap + 5, 140, 44}, "使用其他账号登录",
                                          FontAdditions::im24pxFont(),
                                          ColorAdditions::colorWithStringColorAlpha("#555555", 1));
    otherBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    bkgView_->addSubview(otherBtn);
}

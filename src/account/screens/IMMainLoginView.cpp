/*
 * Builds the login panel in code, in two passes over one background view: first the logo, input
 * rows, login button and link row, then the social-platform strip. The upper part is laid out from
 * the top down, each block placed from the frame of the one above, so moving the logo moves
 * everything down to the links. The strip is instead measured up from the background's bottom
 * edge. Widths come from the main screen rather than from the frame passed in, which only sizes
 * the background. No actions are attached here.
 */
#include "account/screens/IMMainLoginView.h"

#include "account/screens/LoginPanelParts.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "widgets/text/IMTextFields.h"

#include <cmath>

using loginpanel::text;

namespace {

// Vertical gaps are designed for this screen height and scaled in proportion to it.
constexpr double kReferenceHeight = 568;

}  // namespace

IMMainLoginView::IMMainLoginView(const ui::Rect& frame) : ui::View(frame) {
    // Must come first, since both build steps add their views to this background and the second
    // also reads its bounds.
    bkgView_ = loginpanel::makeBackground(bounds());
    createView();
    create3rdLoginPanel();
}

void IMMainLoginView::createView() {
    addSubview(bkgView_);
    const auto screen = ui::Screen::main().bounds();
    const double W = screen.size.width, H = screen.size.height;
    const double scale = H / kReferenceHeight;
    // Screens shorter than the reference also shrink the gaps around the logo to 0.6. At height
    // 480 the scale is about 0.845, so the logo's top is 55 * 0.845 * 0.6, about 28, instead of
    // 55.
    const double compact = H < kReferenceHeight ? 0.6 : 1.0;

    logoView = ui::make<ui::ImageView>();
    logoView->setImage(ui::Image::named("login_img_logo"));
    logoView->setFrame({(W - 75) / 2, 55 * scale * compact, 75, 75});
    bkgView_->addSubview(logoView);

    // At height 568 the logo spans 55 to 130, so the panel starts at 155.
    const double panelTop = logoView->frame().maxY() + 25 * scale * compact;
    auto input = loginpanel::makeInputPanel(W, panelTop, "账 号 ", "密 码 ", 60);
    inputPanel = input.panel;
    bkgView_->addSubview(inputPanel);

    // The width leaves 50 at the right for accountSelBtn: on a 320-wide screen the field runs from
    // 75 to 270, where the button begins. The password row has no such button and runs on to 305.
    accountField = loginpanel::makeField({75, 0, W - 50 - 75, 44}, "login_placeholder_name");
    accountField->setKeyboardType(ui::KeyboardType::EmailAddress);
    accountField->setReturnKeyType(ui::ReturnKeyType::Next);
    passwordField = loginpanel::makeField({75, 44, W - 15 - 75, 44}, "login_placeholder_password");
    passwordField->setKeyboardType(ui::KeyboardType::ASCIICapable);
    passwordField->setSecureTextEntry(true);
    passwordField->setReturnKeyType(ui::ReturnKeyType::Done);
    for (auto& field : {accountField, passwordField}) {
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        field->setTextColor(ColorAdditions::imDarkGrayColor());
        field->setTintColor(ColorAdditions::imMidLightGrayColor());
        inputPanel->addSubview(field);
    }
    accountSelBtn = ui::Button::withType(ui::ButtonType::Custom);
    accountSelBtn->setImage(ui::Image::named("login_gray_arrow"), ui::StateNormal);
    accountSelBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    accountSelBtn->setFrame({W - 50, 0, 50, 44});
    inputPanel->addSubview(accountSelBtn);

    loginBtn = ButtonAdditions::imWhiteBorderBtn();
    loginBtn->setTitle(text("login_button_login"), ui::StateNormal);
    loginBtn->layer().setBorderColor(ColorAdditions::colorWithHex(0xc9c9c9));
    loginBtn->titleLabel().setFont(FontAdditions::im34pxFont());
    loginBtn->setFrame({20, inputPanel->frame().maxY() + 40 * scale, W - 40, 44});
    bkgView_->addSubview(loginBtn);

    const auto gray = ColorAdditions::imDarkGrayColor();
    const auto font = FontAdditions::im32pxFont();
    const double rowTop = loginBtn->frame().maxY() + 20 * scale;
    rememberBtn = loginpanel::makeTextButton({20, rowTop, 100, 21}, text("login_button_rememberpwd"), font, gray);
    rememberBtn->setImage(ui::Image::named("login_checkbox_nml"), ui::StateNormal);
    rememberBtn->setImage(ui::Image::named("login_checkbox_hl"), ui::StateSelected);
    rememberBtn->setImageEdgeInsets({0, -10, 0, 0});
    // The box starts ticked, and nothing here reads a stored choice.
    rememberBtn->setSelected(true);
    bkgView_->addSubview(rememberBtn);

    // The links are placed leftwards from the login button's right edge. At width 320 that edge is
    // 300, so register starts at 232, the separator at 222 and password recovery at 144. The
    // remember box ends at 120, so widths under 296 would make the two overlap.
    const double right = loginBtn->frame().maxX();
    forgetPwdBtn = loginpanel::makeTextButton({right - 68 - 10 - 10 - 68, rowTop, 68, 21}, "找回密码", font, gray);
    bkgView_->addSubview(forgetPwdBtn);
    registerBtn = loginpanel::makeTextButton({right - 68, rowTop, 68, 21}, text("login_button_register"), font, gray);
    bkgView_->addSubview(registerBtn);
    vSepLine = ui::make<ui::View>(ui::Rect{right - 68 - 10, rowTop, 1, 21});
    vSepLine->setBackgroundColor(gray);
    bkgView_->addSubview(vSepLine);
}

void IMMainLoginView::create3rdLoginPanel() {
    const auto screen = ui::Screen::main().bounds();
    const double W = screen.size.width, H = screen.size.height;
    // Anchored to the bottom of the background: with a height of 568 the strip starts at 424.
    login3rdPanel = ui::make<ui::View>(ui::Rect{0, bkgView_->bounds().maxY() - 144, W, 144});
    login3rdPanel->setHidden(true);
    bkgView_->addSubview(login3rdPanel);

    // On screens up to 480 high the separator drops by 20 to sit at 20 to 40, just above the
    // icons, which start at 44.
    separatorView = ui::make<IMSeparatorTextView>(ui::Rect{0, H <= 480 ? 20.0 : 0.0, W, 20});
    separatorView->text = "没有账号，使用其他方式登录";
    separatorView->lineColor = ColorAdditions::imLightGrayColor();
    separatorView->textColor = ColorAdditions::imMidLightGrayColor();
    login3rdPanel->addSubview(separatorView);

    auto platformButton = [&](double x, const char* image, const char* title) {
        auto b = ui::Button::withType(ui::ButtonType::Custom);
        b->setBackgroundImage(ui::Image::named(image), ui::StateNormal);
        b->setTitle(title, ui::StateNormal);
        b->titleLabel().setFont(FontAdditions::im22pxFont());
        b->setTitleColor(ColorAdditions::imDarkGrayColor(), ui::StateNormal);
        // The icon is a background image filling the 50-high button, so this inset pushes the
        // title out below it, into the 50 left free at the bottom of the strip.
        b->setTitleEdgeInsets({85, 0, 0, 0});
        b->setFrame({x, 144 - 50 - 50, 50, 50});
        login3rdPanel->addSubview(b);
        return b;
    };
    // Outer margins are 30 and the middle button is centred: at width 320 the buttons start at 30,
    // 135 and 240, with equal gaps of 55. No tags are set here, yet login3rBtnClick derives the
    // platform type from the tag, so whoever attaches the actions must set them.
    qqLoginBtn = platformButton(30, "login3rd_icon_qq", "QQ登录");
    weixinLoginBtn = platformButton((W - 50) / 2, "login3rd_icon_weixin", "微信登录");
    weiboLoginBtn = platformButton(W - 30 - 50, "login3rd_icon_weibo", "微博登录");
}

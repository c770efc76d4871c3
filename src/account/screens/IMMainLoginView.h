#pragma once
#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include <memory>

class IMSeparatorTextView;

// The passive panel of the login screen: logo, account and password rows, the login button,
// the remember box with the recovery and register links, and the social-platform buttons
// (hidden until the login screen shows them). Built once from the screen's size; the login
// screen attaches every action.
class IMMainLoginView : public ui::View {
public:
    explicit IMMainLoginView(const ui::Rect& frame);
    std::string typeName() const override { return "IMMainLoginView"; }

    std::shared_ptr<IMTextField> accountField, passwordField;
    std::shared_ptr<ui::Button> accountSelBtn, loginBtn, rememberBtn, forgetPwdBtn, registerBtn;
    std::shared_ptr<ui::View> vSepLine, login3rdPanel;
    std::shared_ptr<ui::Button> qqLoginBtn, weixinLoginBtn, weiboLoginBtn;
    std::shared_ptr<IMSeparatorTextView> separatorView;
    std::shared_ptr<ui::ImageView> logoView;
    std::shared_ptr<ui::View> inputPanel;

private:
    void createView();
    void create3rdLoginPanel();
    std::shared_ptr<ui::ImageView> bkgView_;
};

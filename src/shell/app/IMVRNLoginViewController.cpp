/*
 * Sets up a titled white screen and hands the taken text, together with its two private strings,
 * to IMVRNHandOver.
 */
#include "shell/app/IMVRNLoginViewController.h"

#include "account/IMVRNHandOver.h"
#include "ui/View.h"

void IMVRNLoginViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("动态密码登录");
    view()->setBackgroundColor(ui::Color::whiteColor());
}

void IMVRNLoginViewController::setVRNTaken(const std::string& text) {
    IMVRNHandOver::setVRNTaken(text, mobileNum_, passwordNum_);
}

#pragma once
#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include <memory>

// The passive panel of the security-token login screen: the handed-over phone number and
// dynamic password (shown, never editable), the login button and the link to the ordinary
// login. Built once from the screen's size.
class IMVRNLoginView : public ui::View {
public:
    explicit IMVRNLoginView(const ui::Rect& frame);
    std::string typeName() const override { return "IMVRNLoginView"; }

    std::shared_ptr<IMTextField> accountField, passwordField;
    std::shared_ptr<ui::Button> loginBtn, otherBtn;
    std::shared_ptr<ui::View> inputPanel;

private:
    void createView();
    std::shared_ptr<ui::ImageView> bkgView_;
};

/*
 * Draws a form with a name and a password field and passes both to its delegate once neither is
 * empty. Views should come from create(), which also makes the view the delegate of its name
 * field; the constructor alone leaves that link out. Through it, editing or clearing the name
 * wipes a password already typed, so that a password entered for one account isn't sent with
 * another name. The binding itself is left to the delegate.
 */
#include "account/social/IM3rdLoginBindOldAccountView.h"

#include "account/social/IM3rdLoginAuthSucceedView.h"
#include "account/social/SocialViewParts.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IM3rdLoginBindOldAccountView> IM3rdLoginBindOldAccountView::create(const ui::Rect& frame,
                                                                                fd::Value industryArray) {
    auto view = ui::make<IM3rdLoginBindOldAccountView>(frame, std::move(industryArray));
    // Set here and not in the constructor, where no shared pointer to the view exists yet.
    view->nameField->delegate = view;
    return view;
}

IM3rdLoginBindOldAccountView::IM3rdLoginBindOldAccountView(const ui::Rect& frame, fd::Value industries)
    : ui::View(frame), industryArray(std::move(industries)) {
    setBackgroundColor(ui::Color::whiteColor());
    const double W = frame.width();
    socialviews::addBar(*this, "Qv账号绑定", [this] { backAction(); });

    auto panel = ui::make<ui::View>(ui::Rect{0, 64, W, 90});
    panel->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    // The first line parts the two 45-high rows, and the second ends at 89.5 + 0.5 = 90, the
    // panel's height.
    for (double y : {45.0, 89.5}) {
        auto line = ui::make<ui::View>(ui::Rect{0, y, W, 0.5});
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        panel->addSubview(line);
    }
    auto& bundle = fd::Bundle::main();
    auto field = [&](double y, const char* placeholderKey, ui::KeyboardType keyboard) {
        auto f = ui::make<IMTextField>(ui::Rect{15, y, W - 30, 45});
        f->setPlaceholder(bundle.localizedString(placeholderKey));
        f->setKeyboardType(keyboard);
        f->setFont(ui::Font::systemFont(16));
        f->setTextAlignment(ui::TextAlignment::Center);
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        panel->addSubview(f);
        return f;
    };
    nameField = field(0, "login_placeholder_name", ui::KeyboardType::EmailAddress);
    passwordField = field(45, "login_placeholder_password", ui::KeyboardType::ASCIICapable);
    passwordField->setSecureTextEntry(true);
    addSubview(panel);

    finishBtn = ButtonAdditions::imButtonWithYellowColor();
    finishBtn->setTitle("完成绑定");
    finishBtn->setFrame({20, panel->frame().maxY() + 30, W - 40, 45});
    finishBtn->addTarget(this, [this](ui::Control&) { finishBtnClick(); }, ui::TouchUpInside);
    addSubview(finishBtn);
}

void IM3rdLoginBindOldAccountView::cleanData() {
    nameField->setText("");
    passwordField->setText("");
}

// No logout happens here, unlike in IM3rdLoginAuthSucceedView, and the typed texts are kept;
// emptying them is left to cleanData.
void IM3rdLoginBindOldAccountView::backAction() { socialviews::slideOut(*this); }

void IM3rdLoginBindOldAccountView::finishBtnClick() {
    endEditing(true);
    auto& bundle = fd::Bundle::main();
    const auto name = nameField->text(), password = passwordField->text();
    // With both fields empty the name's message wins, since the name is tested first.
    if (name.empty() || password.empty()) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(
            bundle.localizedString("Confirm"), "",
            bundle.localizedString(name.empty() ? "login_message_nameempty" : "login_message_pwdempty"), nullptr);
        return;
    }
    if (auto d = delegate.lock()) d->finishBtnClickedUserNamePassword(IM3rdLoginAuthSucceedView::kIndustryId, name, password);
}

// Comparing addresses singles out the name field. The result is true either way, so the edit
// itself goes ahead.
bool IM3rdLoginBindOldAccountView::shouldChangeCharacters(ui::TextField& field, ui::TextRange, const std::string&) {
    if (&field == nameField.get() && !passwordField->text().empty()) passwordField->setText("");
    return true;
}

// The clear button asks through this method, so it needs the same wipe as a typed change.
bool IM3rdLoginBindOldAccountView::textFieldShouldClear(ui::TextField& field) {
    if (&field == nameField.get() && !passwordField->text().empty()) passwordField->setText("");
    return true;
}

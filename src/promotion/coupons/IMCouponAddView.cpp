/*
 * Builds the row where a coupon code is typed and passes the code on to the coupon proxy. The
 * factory lays out the label, field and button once from the given frame, and a tap on the button
 * leads to submitCode. The host must set couponProxy and couponReq before the first tap, because
 * the factory leaves both null and nothing is sent without them.
 */
#include "promotion/coupons/IMCouponAddView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMTextField.h"
#include "foundation/Bundle.h"
#include "promotion/coupons/IMCouponProxy.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMCouponAddView> IMCouponAddView::initWithFrame(const ui::Rect& frame) {
    auto row = ui::make<IMCouponAddView>();
    row->setFrame(frame);
    row->setBackgroundColor(ui::Color::whiteColor());
    auto& bundle = fd::Bundle::main();
    row->passwordLabel = ui::make<ui::Label>();
    row->passwordLabel->setFrame(ui::Rect(10, 10, 50, 20));
    row->passwordLabel->setFont(ui::Font::systemFont(14));
    row->passwordLabel->setText(bundle.localizedString("business_coupon_inputdesc"));
    row->addSubview(row->passwordLabel);
    constexpr double kButtonWidth = 50;
    // The field takes what the label and button leave: in a 320 wide row it is 180 wide and spans
    // 70 to 250, ten points short of the button at 260.
    row->passwordTextField = ui::make<IMTextField>(ui::Rect(70, 5, frame.width() - 70 - kButtonWidth - 20, 30));
    row->passwordTextField->setPlaceholder(bundle.localizedString("business_coupon_inputtip"));
    row->passwordTextField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    row->passwordTextField->setFont(ui::Font::systemFont(14));
    row->addSubview(row->passwordTextField);
    row->submitButton = ButtonAdditions::imButtonWithYellowColor();
    row->submitButton->setTitle(bundle.localizedString("business_coupon_inputsubmit"));
    row->submitButton->setFrame(ui::Rect(frame.width() - 10 - kButtonWidth, 5, kButtonWidth, 30));
    // The row owns the button and the button keeps this handler, so a strong pointer here would
    // form a cycle and keep the row alive.
    std::weak_ptr<IMCouponAddView> weak = row;
    row->submitButton->addTarget(
        row.get(),
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->submitCode();
        },
        ui::TouchUpInside);
    row->addSubview(row->submitButton);
    return row;
}

void IMCouponAddView::submitCode() {
    passwordTextField->resignFirstResponder();
    const std::string code = passwordTextField->text();
    // Only a truly empty text is stopped here; a code of spaces is sent as typed.
    if (code.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kEmptyCodeHint, nullptr);
        return;
    }
    IMUIUtility::showLoading(fd::Bundle::main().localizedString("Loading"));
    if (couponProxy && couponReq) couponProxy->reqAddCouponWithCouponCode(*couponReq, code);
}

#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

class IMCouponProxy;
class IMCouponReqDataModel;
class IMTextField;
namespace ui {
class Button;
class Label;
}  // namespace ui

// The add row of the coupon screen: a label, the code field and the add button. The reply
// goes to the proxy's delegate (the coupon screen).
class IMCouponAddView : public ui::View {
public:
    static constexpr const char* kEmptyCodeHint = "请输入优惠卷密码！";

    static std::shared_ptr<IMCouponAddView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "IMCouponAddView"; }

    std::shared_ptr<ui::Label> passwordLabel;
    std::shared_ptr<IMTextField> passwordTextField;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<IMCouponProxy> couponProxy;
    std::shared_ptr<IMCouponReqDataModel> couponReq;

    // The add button: an empty field gives the hint; otherwise the code is sent.
    void submitCode();
};

/*
 * Shows which coupons are applied to a purchase and lets the user change them. A tap opens the
 * coupon screen with this row as its delegate, and the choice comes back through useCoupons. That
 * method rebuilds the codes, the total and the text, then lets the row's own delegate replace the
 * text. Every text change goes through setSelectCouponDesc, which also redoes the layout, since
 * the icon's place depends on the text width.
 */
#include "promotion/coupons/IMCouponSelectView.h"

#include "foundation/Bundle.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponViewController.h"
#include "base/screen/ColorAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMBaseViewController.h"

#include <cstdio>

namespace {
constexpr double kTextX = 10, kTextY = 10, kTextHeight = 20, kIconSide = 20, kIconGap = 10;
constexpr double kArrowWidth = 14, kArrowHeight = 14;

std::string noCouponText() { return fd::Bundle::main().localizedString("business_intelligent_nousecoupon"); }

// The format's two integer arguments (count, whole yuan) in order.
std::string useCouponText(int64_t count, int64_t yuan) {
    // The localized format is expanded by hand, so the integer length written in a translation
    // does not matter: "%d", "%ld" and "%lld" all take the next argument. With 2 and 30, "%d for
    // %lld" becomes "2 for 30".
    std::string format = fd::Bundle::main().localizedString("business_intelligent_usecoupon");
    std::string out;
    int64_t args[2] = {count, yuan};
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            size_t j = i + 1;
            while (j < format.size() && (format[j] == 'l' || format[j] == 'q')) ++j;
            if (j < format.size() && (format[j] == 'd' || format[j] == 'i' || format[j] == 'u')) {
                // An integer placeholder beyond the second is dropped from the output instead of
                // reading past the array.
                if (next < 2) out += std::to_string(args[next++]);
                i = j;
                continue;
            }
            // "%%" gives one percent sign; other unknown sequences and a lone "%" at the end fall
            // through and are copied as they are.
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}
}  // namespace

std::shared_ptr<IMCouponSelectView> IMCouponSelectView::initWithSelectCodeWithSelectDescWithReqCoupon(
    const std::string& selectCode, const std::string& selectDesc, std::shared_ptr<IMCouponReqDataModel> req) {
    auto row = ui::make<IMCouponSelectView>();
    row->reqCouponDateModel = std::move(req);
    row->selectCouponCodes = selectCode;
    row->setBackgroundColor(ui::Color::whiteColor());
    row->coupontDescUIButton = ui::make<ui::Button>();
    row->coupontDescUIButton->setTitleColor(ColorAdditions::imGrayFontColor());
    row->coupontDescUIButton->titleLabel().setFont(ui::Font::systemFont(14));
    // Weak because the row owns the button that stores the handler; a strong pointer would keep
    // both alive.
    std::weak_ptr<IMCouponSelectView> weak = row;
    row->coupontDescUIButton->addTarget(
        row.get(),
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->openCouponScreen();
        },
        ui::TouchUpInside);
    row->addSubview(row->coupontDescUIButton);
    row->quanImageView = ui::make<ui::ImageView>(ui::Image::named("quan.png"));
    row->quanImageView->setHidden(true);
    row->addSubview(row->quanImageView);
    row->rightArrowImageView = ui::make<ui::ImageView>(ui::Image::named("rightArrow.png"));
    row->addSubview(row->rightArrowImageView);
    // Comes last because it uses the button and both image views, which must exist by then.
    row->setSelectCouponDesc(selectDesc);
    return row;
}

void IMCouponSelectView::setSelectCouponDesc(const std::string& desc) {
    selectCouponDesc = desc;
    const std::string shown = desc.empty() ? noCouponText() : desc;
    coupontDescUIButton->setTitle(shown);
    const double width = ui::Screen::main().size().width;
    // Measured after setTitle, since the width has to be that of the new text.
    const double textWidth = coupontDescUIButton->titleLabel().sizeThatFits(ui::Size(width, kTextHeight)).width;
    coupontDescUIButton->setFrame(ui::Rect(kTextX, kTextY, textWidth, kTextHeight));
    // Only the size is replaced, so the origin chosen by the host survives each text change.
    ui::Rect frame = this->frame();
    frame.size = ui::Size(width, kHeight);
    setFrame(frame);
    rightArrowImageView->setFrame(
        ui::Rect(width - kTextX - kArrowWidth, (kHeight - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    // Comparing the shown text hides the icon both for an empty description and for one that
    // equals the no-coupon text. Otherwise the icon follows the text: a 100 wide text puts it at
    // 100 + 10 + 10 = 120.
    if (shown != noCouponText()) {
        quanImageView->setFrame(ui::Rect(textWidth + kTextX + kIconGap, kTextY, kIconSide, kIconSide));
        quanImageView->setHidden(false);
    } else {
        quanImageView->setHidden(true);
    }
}

void IMCouponSelectView::openCouponScreen() {
    auto host = viewController.lock();
    // Without a living host or a purchase to ask for, the tap does nothing.
    if (!host || !reqCouponDateModel) return;
    auto screen = IMCouponViewController::initWithCouponReq(reqCouponDateModel);
    // The codes held now are handed over, so the new screen starts from the current choice.
    screen->selectedCoupons = selectCouponCodes;
    screen->delegate = std::static_pointer_cast<IMCouponSelectView>(shared_from_this());
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = host->navigationController()) navigation->pushViewController(screen, true);
}

// Replaces the previous choice completely; an empty list resets the codes, the total and the text.
void IMCouponSelectView::useCoupons(const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons) {
    selectCoupons = coupons;
    couponTotleMoney_ = 0;
    std::string text;
    if (!coupons.empty()) {
        std::string codes;
        for (const auto& coupon : coupons) {
            couponTotleMoney_ += coupon->parValue;
            if (!codes.empty()) codes += ",";
            codes += coupon->couponCode.value_or("");
        }
        selectCouponCodes = codes;
        // The text shows whole yuan while the delegate gets the exact total: coupons of 1000 and
        // 550 add up to 1550, shown as 15.
        text = useCouponText(static_cast<int64_t>(coupons.size()), couponTotleMoney_ / 100);
    } else {
        selectCouponCodes.clear();
        text = noCouponText();
    }
    // The row's state and default text are complete before the delegate is called, so the delegate
    // can read them. If it returns an empty text, the row falls back to the no-coupon text,
    // whereas no value keeps the default.
    setSelectCouponDesc(text);
    if (auto d = delegate.lock())
        if (auto replaced = d->couponSelectedWithSelectedCodesWithTotleMoney(coupons, selectCouponCodes, couponTotleMoney_))
            setSelectCouponDesc(*replaced);
}

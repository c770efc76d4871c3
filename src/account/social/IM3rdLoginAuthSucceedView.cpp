/*
 * Lays out a confirmation page with a success line, the account name, a finish button and a link
 * for binding an older account. The name, `bIsOldAccount`, `loginType`, the proxy and the delegate
 * are set after construction, since the constructor takes only the frame and the industries. Going
 * back logs out through the proxy and slides the view away; the other two actions leave the view
 * in place.
 */
#include "account/social/IM3rdLoginAuthSucceedView.h"

#include "account/social/SocialViewParts.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "widgets/IMUIUtility.h"

#include <cstdio>

IM3rdLoginAuthSucceedView::IM3rdLoginAuthSucceedView(const ui::Rect& frame, fd::Value industries)
    : ui::View(frame), industryArray(std::move(industries)) {
    setBackgroundColor(ui::Color::whiteColor());
    const double W = frame.width();
    // The view lives in its host; its controls hold it plainly.
    socialviews::addBar(*this, "个人资料确认", [this] { backAction(); });

    auto panel = ui::make<ui::View>(ui::Rect{0, 64, W, 190});
    panel->setBackgroundColor(ui::Color::whiteColor().withAlpha(0.5));
    addSubview(panel);
    auto done = ui::make<ui::Label>();
    done->setText("登录成功");
    done->setFont(FontAdditions::im34pxFont());
    done->setTextColor(ColorAdditions::imDarkGrayColor());
    done->sizeToFit();
    const auto size = done->frame().size;
    // The text is measured first, then centred and moved 5 to the right. With W = 320 and a text
    // 68 wide, x is 126 + 5 = 131, and the icon takes 106 to 126, leaving a gap of 5.
    done->setFrame({(W - size.width) / 2 + 5, 35, size.width, size.height});
    panel->addSubview(done);
    auto icon = ui::make<ui::ImageView>();
    icon->setImage(ui::Image::named("login3rd_icon_authsucceed"));
    icon->setFrame({done->frame().x() - 25, 35 + (size.height - 20) / 2, 20, 20});
    panel->addSubview(icon);

    auto row = ui::make<ui::View>(ui::Rect{0, 100, W, 45});
    row->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    for (double y : {0.0, 44.5}) {
        auto line = ui::make<ui::View>(ui::Rect{0, y, W, 0.5});
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        row->addSubview(line);
    }
    nameLabel = ui::make<ui::Label>();
    nameLabel->setFrame({0, 0, W, 45});
    nameLabel->setTextAlignment(ui::TextAlignment::Center);
    nameLabel->setFont(FontAdditions::im32pxFont());
    nameLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    nameLabel->setText("第三方用户名");
    row->addSubview(nameLabel);
    panel->addSubview(row);

    finishBtn = ButtonAdditions::imButtonWithYellowColor();
    finishBtn->setTitle("完成");
    // The panel ends at 64 + 190 = 254, so this button covers 274 to 319 and the link below it
    // starts at 325.
    finishBtn->setFrame({20, panel->frame().maxY() + 20, W - 40, 45});
    finishBtn->addTarget(this, [this](ui::Control&) { finishBtnClick(); }, ui::TouchUpInside);
    addSubview(finishBtn);
    bindOldBtn = ui::Button::withType(ui::ButtonType::Custom);
    bindOldBtn->setTitle("绑定已有Qv账号>");
    bindOldBtn->setTitleColor(ColorAdditions::imQvBlueColor());
    bindOldBtn->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#666666", 1), ui::StateHighlighted);
    bindOldBtn->titleLabel().setFont(ui::Font::systemFont(14));
    bindOldBtn->setFrame({W - 150, finishBtn->frame().maxY() + 6, 140, 30});
    bindOldBtn->addTarget(this, [this](ui::Control&) { bindOldAccountBtnClick(); }, ui::TouchUpInside);
    addSubview(bindOldBtn);
}

void IM3rdLoginAuthSucceedView::setUserName(const std::string& name) {
    // Until this runs, the label shows its initial caption while userName() is empty.
    userName_ = name;
    nameLabel->setText(name);
}

void IM3rdLoginAuthSucceedView::backAction() {
    // The proxy is optional; without one the view just slides out.
    if (login3rdProxy) login3rdProxy->logout3rdAccount();
    socialviews::slideOut(*this);
}

void IM3rdLoginAuthSucceedView::finishBtnClick() {
    if (auto d = delegate.lock()) d->finishBtnClicked(kIndustryId);
}

void IM3rdLoginAuthSucceedView::bindOldAccountBtnClick() {
    // The delegate hears of the tap only while the account isn't marked as old; otherwise an alert
    // explains the refusal.
    if (!bIsOldAccount) {
        if (auto d = delegate.lock()) d->bindOldAccountBtnClicked();
        return;
    }
    // 3 and 2 have their own names, and any other value, the default 0 included, gives QQ.
    const char* platform = loginType == 3 ? "微博" : loginType == 2 ? "微信" : "QQ";
    char message[160];
    std::snprintf(message, sizeof message, "该%s账号已绑定过其他Qv账号，无法再次绑定", platform);
    IMUIUtility::showOkAlertViewTitleMesageCallback("确定", "", message, nullptr);
}

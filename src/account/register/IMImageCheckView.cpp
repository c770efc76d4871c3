/*
 * Lays out a fixed 270 by 205 box on a dimmed layer and keeps it clear of the keyboard. The two
 * buttons get no actions here and the view does not observe the keyboard itself, so its owner has
 * to attach the actions and pass in keyboard changes. The box rests in the centre, sits directly
 * on top of a visible keyboard, and returns to the centre when the keyboard leaves.
 */
#include "account/register/IMImageCheckView.h"

#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"

IMImageCheckView::IMImageCheckView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#000000", 0.3f));
    box_ = ui::make<ui::View>(restingBoxFrame());
    box_->setBackgroundColor(ui::Color::whiteColor());
    box_->layer().setCornerRadius(5);
    addSubview(box_);

    // The close button scales with the screen width: 11 points at 320, 22 at 640. The rows below
    // it move down by the same amount.
    const double side = ui::Screen::main().bounds().size.width * 11 / 320;
    cancelBtn = ui::Button::withType(ui::ButtonType::Custom);
    cancelBtn->setImage(ui::Image::named("register_btn_close"));
    cancelBtn->setFrame({270 - 10 - side, 10, side, side});
    box_->addSubview(cancelBtn);

    auto label = [&](double y, const std::string& text, const ui::Font& font, const ui::Color& color) {
        auto l = ui::make<ui::Label>();
        l->setFrame({0, y, 270, 25});
        l->setText(text);
        l->setFont(font);
        l->setTextColor(color);
        l->setTextAlignment(ui::TextAlignment::Center);
        box_->addSubview(l);
    };
    const double titleTop = 10 + side + 10;
    label(titleTop, "请输入图片验证码", FontAdditions::im32pxFont(), ColorAdditions::imDarkGrayColor());
    label(titleTop + 25, "点击图片可刷新验证码", FontAdditions::im26pxFont(), ColorAdditions::imMidLightGrayColor());

    // With an 11-point close button, titleTop is 31, so this row spans y 101 to 137 of the box and
    // the confirm button 151 to 195.
    auto entry = ui::make<ui::View>(ui::Rect{10, titleTop + 50 + 20, 250, 36});
    entry->layer().setCornerRadius(5);
    entry->layer().setBorderWidth(0.5);
    entry->layer().setBorderColor(ColorAdditions::imMidLightGrayColor());
    box_->addSubview(entry);
    codeField = ui::make<IMTextField>(ui::Rect{5, 0, 250 - 105, 36});
    codeField->setTextAlignment(ui::TextAlignment::Left);
    codeField->setPlaceholder("请输入图片验证码");
    codeField->setFont(FontAdditions::im28pxFont());
    codeField->setTextColor(ColorAdditions::imDarkGrayColor());
    codeField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    codeField->setKeyboardType(ui::KeyboardType::ASCIICapable);
    entry->addSubview(codeField);
    imageView = ui::make<ui::ImageView>();
    // Inside the 250-point row the text field ends at x 150 and the picture runs from 155 to 245,
    // leaving 5 points on either side.
    imageView->setFrame({5 + 250 - 105 + 5, 3, 90, 30});
    imageView->setUserInteractionEnabled(true);
    entry->addSubview(imageView);

    okeyBtn = ButtonAdditions::imQvOrangeBtn();
    okeyBtn->setTitle("验证并获取");
    okeyBtn->setFrame({10, 205 - 10 - 44, 250, 44});
    box_->addSubview(okeyBtn);
    setHidden(true);
}

// Computed from this view's bounds alone, so the constructor can call it before the box exists.
ui::Rect IMImageCheckView::restingBoxFrame() const {
    return {(bounds().width() - 270) / 2, (bounds().height() - 205) / 2, 270, 205};
}

void IMImageCheckView::show() {
    JobReport::jobPUReportWithDictionary("tjob_tpyzm_tupyzm_show", fd::Value::object());
    // Drops the characters typed for an earlier picture; the picture and its key are left as they
    // are.
    codeField->setText("");
    setHidden(false);
}

void IMImageCheckView::hide() { setHidden(true); }

void IMImageCheckView::touchesBegan(const ui::Touch&) { endEditing(true); }

void IMImageCheckView::keyboardWillChangeFrame(const fd::Value& userInfo) {
    auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    if (!end) return;
    auto target = restingBoxFrame();
    // A keyboard whose final top edge is at or below the screen's bottom is leaving, and the
    // target stays the resting frame.
    if (end->origin.y < ui::Screen::main().bounds().size.height) {
        // The box's frame is in this view's coordinates, so the keyboard's top must be converted
        // first. A converted top of 352 gives the box y 147, since 352 - 205 = 147.
        const double keyboardTop = convertPointFrom({0, end->origin.y}, nullptr).y;
        // The box already rests on the keyboard, so no new animation is needed.
        if (keyboardTop == box_->frame().maxY()) return;
        target.origin.y = keyboardTop - target.size.height;
    }
    auto box = box_;
    ui::View::animate(0.3, [box, target] { box->setFrame(target); });
}

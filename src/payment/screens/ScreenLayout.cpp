/*
 * Builds the views that the payment and recharge screens share, so both get the same fonts,
 * colours and pictures. Each function returns a finished view that is not yet in any view tree;
 * the caller adds it and keeps what it needs.
 */
#include "payment/screens/ScreenLayout.h"

#include "payment/tools/PayQvTools.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace payqv::screenlayout {

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size, ui::Color colour) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::ImageView> card(const ui::Rect& frame) {
    auto card = ui::make<ui::ImageView>(PayQvTools::resizableImage(PayQvTools::getImageFromBundle("bg")));
    card->setFrame(frame);
    // Controls placed on the card get their taps only if the card itself accepts touches.
    card->setUserInteractionEnabled(true);
    return card;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame) {
    auto line = ui::make<ui::View>(frame);
    line->setBackgroundColor(kLine);
    return line;
}

std::shared_ptr<ui::View> titleView(const std::optional<ui::Font>& font, const std::optional<ui::Color>& colour,
                                    const std::string& text, const std::string& image, const ui::Rect& imageFrame) {
    // The font alone decides the form: a colour without a font is ignored and the picture is used.
    // With a font but no colour the text is white, and imageFrame plays no part.
    if (font) {
        auto label = ui::make<ui::Label>(ui::Rect{0, 0, 80, 20});
        label->setText(text);
        label->setFont(*font);
        label->setTextColor(colour.value_or(ui::Color::whiteColor()));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
        return label;
    }
    auto picture = ui::make<ui::ImageView>(PayQvTools::getImageFromBundle(image));
    picture->setFrame(imageFrame);
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    return picture;
}

std::shared_ptr<ui::Button> payButton(const ui::Rect& frame, int tag) {
    auto button = ui::make<ui::Button>();
    button->setFrame(frame);
    button->setBackgroundImage(PayQvTools::resizableImage(PayQvTools::getImageFromBundle("pay_button_new")),
                               ui::StateNormal);
    button->setTitle("立即支付", ui::StateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::StateNormal);
    button->setTitleColor(ui::Color::lightGray(), ui::StateHighlighted);
    // The caller's tag lets a shared tap handler tell this button from others.
    button->setTag(tag);
    // Starts disabled because no channel is chosen yet; the screen's updatePaymentButtonState
    // turns it on.
    button->setEnabled(false);
    return button;
}

}  // namespace payqv::screenlayout

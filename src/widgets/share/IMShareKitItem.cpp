/*
 * Draws one share channel as a picture button over a caption and hands its taps to a delegate. The
 * channel table supplies the picture and caption key here, and the event type that the share panel
 * logs. The constructor builds the subviews at once from the type, so changing the type later does
 * not redraw the item.
 */
#include "widgets/share/IMShareKitItem.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Button.h"
#include "ui/Label.h"

IMShareKitItem::Channel IMShareKitItem::channel(int type) {
    // Rows are looked up by position, so each row's first number must equal its index, and the
    // bound of 6 below must follow the last row.
    static const Channel channels[] = {
        {0, "share_qq_friends", "share_qq_friends_caption", 6, "4"},
        {1, "share_q_zone", "share_q_zone_caption", 5, "6"},
        {2, "share_weixin", "share_weixin_caption", 2, "2"},
        {3, "share_weixin_zone", "share_weixin_zone_caption", 1, "1"},
        {4, "share_sina_weibo", "share_sina_weibo_caption", 3, "3"},
        {5, "share_tencent_weibo", "share_tencent_weibo_caption", -1, "5"},
        {6, "share_short_message", "share_short_message_caption", 4, "7"},
    };
    if (type >= 0 && type <= 6) return channels[type];
    // An unknown type keeps its own number in the result, with place -1 for "not shown".
    return {type, "sharekit_icon_qq", "", -1, ""};
}

IMShareKitItem::IMShareKitItem(const ui::Rect& frame, std::weak_ptr<IMShareKitItemDelegate> delegate, int type)
    : ui::View(frame), type(type), delegate(std::move(delegate)) {
    creatSubView();
}

void IMShareKitItem::creatSubView() {
    auto info = channel(type);
    button = ui::Button::withType(ui::ButtonType::Custom);
    // Laid out for an item 100 wide: the button leaves 20 on each side and ends at y = 70, and the
    // caption begins at 75 with margins of 5.
    button->setFrame({20, 10, 60, 60});
    button->showsTouchWhenHighlighted = true;
    auto image = ui::Image::named(info.image);
    button->setImage(image);
    button->setImage(image, ui::StateHighlighted);
    // The item lives as long as its button, which is its subview.
    button->addTarget(this, [this](ui::Control&) { buttonAction(); }, ui::TouchUpInside);
    addSubview(button);

    textlabel = ui::make<ui::Label>(ui::Rect{5, 75, 90, 20});
    std::string key = info.captionKey;
    textlabel->setText(key.empty() ? "" : fd::Bundle::main().localizedString(key));
    button->setAccessibilityLabel(textlabel->text());  // the picture-only button goes by its caption
    textlabel->setTextAlignment(ui::TextAlignment::Center);
    textlabel->setBackgroundColor(ui::Color::clear());
    textlabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    textlabel->setFont(FontAdditions::im26pxFont());
    addSubview(textlabel);
}

void IMShareKitItem::buttonAction() {
    // Passes the item itself, so one delegate can serve several items and tell them apart by type.
    // Once the delegate is gone, a tap does nothing.
    if (auto d = delegate.lock()) d->IMShareKitItemClicked(*this);
}

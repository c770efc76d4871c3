/*
 * Builds the tab buttons, fills them from items and spreads them evenly over the bar. A tap only
 * reports its index through onSelect; the highlight changes when the owner calls setItems again
 * with the new selection. Each button keeps a copy of its item, because its layout and badge text
 * read it later.
 */
#include "ui/TabBar.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

// One adjustment shared by all buttons, returned by reference so that callers can change it.
// Buttons read it during layout, and an item's own adjustment wins over it.
Point& TabBarItem::appearanceTitlePositionAdjustment() {
    static Point adjustment{0, 0};
    return adjustment;
}

TabBarButton::TabBarButton() {
    image_ = make<ImageView>();
    image_->setContentMode(ContentMode::Center);
    title_ = make<Label>();
    title_->setFont(Font::systemFont(10));
    title_->setTextAlignment(TextAlignment::Center);
    badge_ = make<Label>();
    badge_->setFont(Font::systemFont(12));
    badge_->setTextColor(Color::whiteColor());
    badge_->setTextAlignment(TextAlignment::Center);
    badge_->setBackgroundColor(Color::red());
    badge_->setClipsToBounds(true);
    addSubview(image_);
    addSubview(title_);
    addSubview(badge_);
}

void TabBarButton::setItem(const TabBarItem& item, bool selected, Color selectedTint) {
    item_ = item;
    setSelected(selected);
    setEnabled(item.enabled);
    // A selected item without a selected image keeps its normal one.
    image_->setImage(selected && item.selectedImage ? item.selectedImage : item.image);
    title_->setText(item.title);
    title_->setTextColor(selected ? selectedTint : Color::white(0.57));
    badge_->setText(item.badgeValue.value_or(""));
    // An empty badge string still shows a badge; only an absent value hides it.
    badge_->setHidden(!item.badgeValue);
    setNeedsLayout();
}

std::string TabBarButton::badgeText() const { return item_.badgeValue.value_or(""); }

void TabBarButton::layoutSubviews() {
    Rect b = bounds();
    image_->setFrame(Rect(0, 4, b.width(), 28));
    const Point moved = item_.titlePositionAdjustment.value_or(TabBarItem::appearanceTitlePositionAdjustment());
    title_->setFrame(Rect(moved.x, 34 + moved.y, b.width(), 13));
    Size s = badge_->sizeThatFits({0, 0});
    // Never narrower than it is high: text 5 wide gives an 18-point circle, text 20 wide a
    // 30-point pill.
    double w = std::max(18.0, s.width + 10);
    badge_->setFrame(Rect(b.width() / 2 + 6, 2, w, 18));
    badge_->layer().setCornerRadius(9);
}

TabBar::TabBar() { setBackgroundColor(Color::rgba(247.0 / 255, 247.0 / 255, 247.0 / 255)); }

void TabBar::setBarTintColor(std::optional<Color> c) {
    barTint_ = c;
    setBackgroundColor(c ? *c : Color::rgba(247.0 / 255, 247.0 / 255, 247.0 / 255));
}

void TabBar::setItems(std::vector<TabBarItem> items, size_t selected) {
    // Buttons are reused and dropped only from the back, so the index each handler captured stays
    // equal to its button's position.
    while (buttons_.size() > items.size()) {
        buttons_.back()->removeFromSuperview();
        buttons_.pop_back();
    }
    while (buttons_.size() < items.size()) {
        auto b = make<TabBarButton>();
        size_t index = buttons_.size();
        b->addTarget(this, [this, index](Control&) {
            if (onSelect) onSelect(index);
        }, TouchUpInside);
        addSubview(b);
        buttons_.push_back(b);
    }
    // The tint is handed over here, so a changed selected tint shows from the next call on.
    for (size_t i = 0; i < items.size(); ++i) buttons_[i]->setItem(items[i], i == selected, selectedTint_);
    setNeedsLayout();
}

void TabBar::layoutSubviews() {
    Rect b = bounds();
    if (buttons_.empty()) return;
    double w = b.width() / double(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setFrame(Rect(w * double(i), 0, w, b.height()));
}

}  // namespace ui

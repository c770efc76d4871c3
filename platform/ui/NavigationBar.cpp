/*
 * Builds the views of a navigation bar from a list of items and places them. A new item list, new
 * title attributes or an edited item all lead to rebuild, which drops the title and buttons, makes
 * them again from the last item in the list and asks for a layout. layoutSubviews then sets the
 * side views first and gives the title what is left between them. The bar hooks onChange on the
 * top item and on the button items it made buttons for, which is how later edits find their way
 * back to rebuild.
 */
#include "ui/NavigationBar.h"

#include "ui/Button.h"
#include "ui/DrawnState.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

#include <algorithm>

namespace ui {

NavigationBar::NavigationBar() {
    // A copy, so a later change to the process-wide attributes reaches only bars made after it.
    titleAttributes_ = appearanceTitleTextAttributes();
    setBackgroundColor(Color::rgba(248.0 / 255, 248.0 / 255, 248.0 / 255));
    hairline_ = make<View>();
    hairline_->setBackgroundColor(Color::white(0, 0.3));
    addSubview(hairline_);
}

BarTextAttributes& NavigationBar::appearanceTitleTextAttributes() {
    static BarTextAttributes a{Font::boldSystemFont(17), Color::black()};
    return a;
}

void NavigationBar::setBarTintColor(std::optional<Color> c) {
    barTint_ = c;
    // No tint brings back the grey the constructor sets, so the two colours have to stay equal.
    setBackgroundColor(c ? *c : Color::rgba(248.0 / 255, 248.0 / 255, 248.0 / 255));
}

void NavigationBar::drawContent(cairo_t* cr) const {
    if (backgroundImage_) backgroundImage_->draw(cr, bounds());
}

void NavigationBar::setItems(std::vector<NavigationItem*> items) {
    // The outgoing items are written to here, so they must still be alive when the new list
    // arrives. Only the top item gets the hook: a new title on the item below reaches the back
    // button at the next rebuild.
    for (auto* i : items_) i->onChange = nullptr;
    items_ = std::move(items);
    if (auto* top = topItem()) top->onChange = [this] { rebuild(); };
    rebuild();
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view keeps its own size and target, and its item is not hooked.
    if (item->customView) return item->customView;
    auto b = make<Button>(ButtonType::System);
    b->setTitle(item->title);
    if (item->image) b->setImage(item->image);
    Color tint = item->tintColor.value_or(tintColor());
    b->setTitleColor(item->normalTextAttributes.color.value_or(tint));
    if (item->disabledTextAttributes.color) b->setTitleColor(*item->disabledTextAttributes.color, StateDisabled);
    if (item->normalTextAttributes.font) b->titleLabel().setFont(*item->normalTextAttributes.font);
    else b->titleLabel().setFont(item->style == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17));
    b->setEnabled(item->enabled);
    b->setAccessibilityLabel(item->accessibilityLabel);
    Size s = b->sizeThatFits({0, 0});
    // A width above 0 wins; otherwise the fitted width gets 8 more, so 40 becomes 48.
    b->setFrame(Rect(0, 0, item->width > 0 ? item->width : s.width + 8, kHeight));
    std::weak_ptr<View> bar = shared_from_this();
    // The item may outlive the bar, so it holds the bar weakly; the button's action below holds
    // the item weakly in turn.
    item->onChange = [bar] {
        if (auto self = std::static_pointer_cast<NavigationBar>(bar.lock())) self->rebuild();
    };
    shownItems_.push_back(item);
    std::weak_ptr<BarButtonItem> weak = item;
    b->addTarget(this, [weak](Control&) {
        if (auto i = weak.lock(); i && i->enabled && i->action) i->action(*i);
    }, TouchUpInside);
    return b;
}

void NavigationBar::rebuild() {
    if (title_) title_->removeFromSuperview();
    if (back_) back_->removeFromSuperview();
    for (auto& v : left_) v->removeFromSuperview();
    for (auto& v : right_) v->removeFromSuperview();
    title_.reset(), back_.reset(), left_.clear(), right_.clear();
    // Unhooked before new buttons are made, so an item that left the bar no longer rebuilds it;
    // viewFor hooks the ones still shown.
    for (auto& shown : shownItems_)
        if (auto item = shown.lock()) item->onChange = nullptr;
    shownItems_.clear();
    NavigationItem* top = topItem();
    if (!top) return;
    if (top->titleView()) {
        title_ = top->titleView();
    } else {
        auto l = make<Label>();
        l->setText(top->title());
        l->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(17)));
        l->setTextColor(titleAttributes_.color.value_or(Color::black()));
        l->setTextAlignment(TextAlignment::Center);
        title_ = l;
    }
    addSubview(title_);
    for (auto& item : top->leftBarButtonItems()) left_.push_back(viewFor(item));
    for (auto& item : top->rightBarButtonItems()) right_.push_back(viewFor(item));
    // Runs after the left items are in, since any of them replaces the back button. A back item's
    // title wins even when empty, then the title of the screen below, then "Back": a screen
    // "Inbox" gives "‹ Inbox". The button joins left_, so it is laid out like the others.
    if (left_.empty() && backItem() && !top->hidesBackButton()) {
        NavigationItem* below = backItem();
        std::string text = below->backBarButtonItem() ? below->backBarButtonItem()->title
                           : !below->title().empty() ? below->title() : "Back";
        back_ = make<Button>(ButtonType::System);
        back_->setTitle("‹ " + text);
        back_->setTitleColor(tintColor());
        back_->titleLabel().setFont(Font::systemFont(17));
        Size s = back_->sizeThatFits({0, 0});
        back_->setFrame(Rect(0, 0, std::min(s.width + 8, 120.0), kHeight));
        back_->addTarget(this, [this](Control&) {
            if (onBack) onBack();
        }, TouchUpInside);
        left_.push_back(back_);
    }
    for (auto& v : left_) addSubview(v);
    for (auto& v : right_) addSubview(v);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    hairline_->setFrame(Rect(0, b.height(), b.width(), 0.5));
    double x = kEdgeMargin;
    for (auto& v : left_) {
        Rect f = v->frame();
        v->setFrame(Rect(x, (b.height() - f.height()) / 2, f.width(), f.height()));
        x += f.width() + 4;
    }
    double r = b.width() - kEdgeMargin;
    for (auto& v : right_) {
        Rect f = v->frame();
        r -= f.width();
        v->setFrame(Rect(r, (b.height() - f.height()) / 2, f.width(), f.height()));
        r -= 4;
    }
    if (!title_) return;
    // Centred in the bar when it fits there; else moved toward the freer side, and cut only to
    // the room between the items.
    const double room = std::max(0.0, r - x);
    Size s;
    if (auto* l = dynamic_cast<Label*>(title_.get())) s = l->sizeThatFits({0, 0});
    else s = title_->frame().size;
    double w = std::min(s.width, room);
    double h = std::min(s.height > 0 ? s.height : b.height(), b.height());
    // With a 320 wide bar, x = 120 and r = 250, a title 150 wide is cut to 130 and moved from 95
    // to 120. The inner max keeps the upper bound from falling below x, which std::clamp requires.
    double left = std::clamp((b.width() - w) / 2, x, std::max(x, r - w));
    title_->setFrame(Rect(left, (b.height() - h) / 2, w, h));
}

void NavigationBar::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    s.add(backgroundImage_.get());
}

}  // namespace ui

/*
 * Keeps unread dots as tagged subviews of the tab bar, which serves as their one register. show
 * looks a dot up by tag or makes it, while placeAll moves those already there; both rely on place
 * for the frame and label.
 */
#include "widgets/badge/TabBarDot.h"

#include "base/screen/ColorAdditions.h"

ui::View* TabBarDot::show(ui::TabBar& bar, int tag, size_t index, bool shown, bool make) {
    // A dot that already exists keeps the index it was made with; `index` matters just for a new
    // one.
    ui::View* dot = bar.viewWithTag(tag);
    if (!dot) {
        if (!make) return nullptr;
        auto made = ui::make<TabBarDot>();
        made->index_ = index;
        made->layer().setCornerRadius(4);
        made->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
        made->setTag(tag);
        made->place(bar);
        bar.addSubview(made);
        dot = made.get();
    }
    dot->setHidden(!shown);
    return dot;
}

void TabBarDot::placeAll(ui::TabBar& bar) {
    for (const auto& view : bar.subviews())
        if (auto* dot = dynamic_cast<TabBarDot*>(view.get())) dot->place(bar);
}

void TabBarDot::place(const ui::TabBar& bar) {
    const auto& buttons = bar.buttons();
    // For a 400-point bar with four buttons w is 100, so index 1 gets x = 100 + 50 + 10 = 160. A
    // bar without buttons uses 0 to avoid dividing by zero.
    const double w = buttons.empty() ? 0 : bar.bounds().width() / double(buttons.size());
    setFrame(ui::Rect(double(index_) * w + w / 2 + 10, 3, 8, 8));
    setAccessibilityLabel((index_ < buttons.size() ? buttons[index_]->item().title : std::string()) + "未读");
}

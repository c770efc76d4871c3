/*
 * Holds what one screen puts in the navigation bar and reports edits to it. Each setter stores its
 * value and then calls changed, which runs onChange at once if a bar has set it. Without a hook
 * the value is just kept until a bar reads it through the getters.
 */
#pragma once

#include "ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// What a screen shows in the navigation bar while it is on top.
class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t), changed(); }
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v), changed(); }

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    // Replaces the whole list, not just its first entry; null empties it.
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) { setLeftBarButtonItems(item ? Items{item} : Items{}); }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) { setRightBarButtonItems(item ? Items{item} : Items{}); }
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;
    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items) { left_ = std::move(items), changed(); }
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items) { right_ = std::move(items), changed(); }
    // The item the next screen's back button is made from.
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { back_ = std::move(item), changed(); }
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool h) { hidesBack_ = h, changed(); }

    // Set by the navigation bar showing this item.
    std::function<void()> onChange;

private:
    // Called after the field is written, because the bar reads the new value back during the call.
    // Equal values are not filtered out, so each set costs a rebuild.
    void changed() {
        if (onChange) onChange();
    }
    std::string title_;
    std::shared_ptr<View> titleView_;
    // The bar places both lists from its edges inward, so the front of right_ stands rightmost.
    Items left_, right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBack_ = false;
};

}  // namespace ui

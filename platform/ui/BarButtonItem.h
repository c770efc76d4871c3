#pragma once

#include "ui/Color.h"
#include "ui/Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;
class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

// Title and colour of a bar item's text in one control state.
struct BarTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

// A button in a navigation bar: a title or image, or a custom view.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;
    BarButtonItem() = default;
    BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
        : title(std::move(title)), style(style), action(std::move(action)) {}
    explicit BarButtonItem(std::shared_ptr<View> customView) : customView(std::move(customView)) {}

    // The title shown; once the item shows in a bar, change it with setTitle so the bar redraws it.
    std::string title;
    void setTitle(std::string t) {
        title = std::move(t);
        if (onChange) onChange();
    }
    std::shared_ptr<Image> image;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    std::shared_ptr<View> customView;
    Action action;
    bool enabled = true;
    double width = 0;
    std::optional<Color> tintColor;
    BarTextAttributes normalTextAttributes;
    BarTextAttributes disabledTextAttributes;
    int tag = 0;
    std::string accessibilityLabel;  // given to the button the bar makes for it
    // Set by the navigation bar showing this item.
    std::function<void()> onChange;
};

}  // namespace ui

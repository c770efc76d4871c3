#pragma once

#include "ui/Control.h"
#include "ui/TabBarItem.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class ImageView;
class Label;

// One tab on the bar: image over title, with a badge at the top right when the item has one.
class TabBarButton : public Control {
public:
    TabBarButton();
    std::string typeName() const override { return "TabBarButton"; }
    std::string displayedText() const override { return item_.title; }
    void setItem(const TabBarItem& item, bool selected, Color selectedTint);
    const TabBarItem& item() const { return item_; }
    // The badge shown now (empty when none).
    std::string badgeText() const;
    void layoutSubviews() override;

private:
    TabBarItem item_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> badge_;
};

// The row of tabs at the bottom of a tab bar controller.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;
    TabBar();
    std::string typeName() const override { return "TabBar"; }

    void setItems(std::vector<TabBarItem> items, size_t selected);
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c);
    Color selectedTintColor() const { return selectedTint_; }
    void setSelectedTintColor(Color c) { selectedTint_ = c; }
    // Runs with the index of a tapped tab.
    std::function<void(size_t)> onSelect;
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::optional<Color> barTint_;
    Color selectedTint_ = Color::systemBlue();
};

}  // namespace ui

#pragma once

#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class Button;
class Label;
class NavigationItem;

// The bar at the top of a navigation controller: the top item's title (or title view), its
// left and right buttons, and a back button made from the item below when the top item
// has no left button.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    // Left and right items keep this far from the bar's edges, as on the platform.
    static constexpr double kEdgeMargin = 16;
    NavigationBar();
    std::string typeName() const override { return "NavigationBar"; }

    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c);
    // Title font and colour; new bars start from the process-wide appearance.
    const BarTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(BarTextAttributes a) { titleAttributes_ = std::move(a), rebuild(); }
    static BarTextAttributes& appearanceTitleTextAttributes();
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    // A picture stretched over the whole bar, drawn over its colour (nullptr: none).
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); }

    // The stack of items, bottom first. The bar shows the last one.
    void setItems(std::vector<NavigationItem*> items);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }
    // Runs when the back button is tapped.
    std::function<void()> onBack;

    // What the bar shows now (for tests and finders).
    View* titleViewShown() const { return title_.get(); }
    Button* backButton() const { return back_.get(); }
    const std::vector<std::shared_ptr<View>>& leftViews() const { return left_; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return right_; }

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    void rebuild();
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);

    std::vector<NavigationItem*> items_;
    std::optional<Color> barTint_;
    BarTextAttributes titleAttributes_;
    bool translucent_ = true;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<View> title_;
    std::shared_ptr<Button> back_;
    std::vector<std::shared_ptr<View>> left_, right_;
    // The items the bar made buttons for, which tell it when their titles change.
    std::vector<std::weak_ptr<BarButtonItem>> shownItems_;
    std::shared_ptr<View> hairline_;
};

}  // namespace ui

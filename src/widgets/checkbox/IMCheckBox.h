#pragma once

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class IMCheckBox;

// Both optional.
class IMCheckBoxDelegate {
public:
    virtual ~IMCheckBoxDelegate() = default;
    virtual void checkBoxOnTouch(IMCheckBox&) {}
    virtual void checkBoxOnSelectedChange(IMCheckBox&) {}
};

// A 22 x 22 icon (checked or not) followed by a caption, toggled by a tap anywhere on it.
// With `measureSize` it sizes itself to its caption.
class IMCheckBox : public ui::View {
public:
    static constexpr double kIconSize = 22;
    static constexpr double kCaptionX = 25;

    IMCheckBox();
    explicit IMCheckBox(const ui::Rect& frame);
    std::string typeName() const override { return "IMCheckBox"; }
    std::string displayedText() const override { return labelText_.value_or(""); }

    std::weak_ptr<IMCheckBoxDelegate> delegate;
    bool measureSize = true;
    std::any userData;
    bool selectedShowAnimation = false;
    ui::Font labelFont = ui::Font::systemFont(13);
    std::shared_ptr<ui::ImageView> iconView;

    bool selected() const { return selected_; }
    // Reports a change to the delegate and redraws; the same value does nothing.
    virtual void setSelected(bool selected);
    const std::optional<std::string>& labelText() const { return labelText_; }
    void setLabelText(std::optional<std::string> text);
    ui::Color labelColor() const { return labelColor_; }
    void setLabelColor(ui::Color c);
    std::shared_ptr<ui::Image> normIcon() const { return normIcon_; }
    void setNormIcon(std::shared_ptr<ui::Image> i);
    std::shared_ptr<ui::Image> selectedIcon() const { return selectedIcon_; }
    void setSelectedIcon(std::shared_ptr<ui::Image> i);

    // Toggles (the change is reported first), then reports the touch.
    virtual void touchHandler();
    static ui::Size measureTextSizeWithTextAndFont(const std::optional<std::string>& text, const ui::Font& font);
    // The caption's frame, worked out on layout.
    ui::Rect labelFrame() const { return labelFrame_; }
    // The springy swell of the icon when it is shown checked.
    static void showAnimationWithView(ui::View& view);

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

protected:
    void redraw();

private:
    bool selected_ = false;
    std::optional<std::string> labelText_;
    ui::Color labelColor_ = ui::Color::black();
    std::shared_ptr<ui::Image> normIcon_;
    std::shared_ptr<ui::Image> selectedIcon_;
    ui::Rect labelFrame_;
};

/*
 * Resolves a title, title colour, image and background image from the control's current state bits
 * and shows them through an owned label and image view. The setters fill one map per kind of
 * value, and the current... getters look the maps up again with state() on each call, so they
 * follow touches and enabling without a cached copy. Control calls stateDidChange() after a flag
 * has changed, which is where the button learns that other values may apply. Inset changes take
 * effect through a layout pass.
 */
#pragma once

#include "ui/Control.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <map>

namespace ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A control with a title, an image and a background image per state. A state without a
// value of its own shows the normal state's.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> withType(ButtonType type) { return make<Button>(type); }
    std::string typeName() const override { return "Button"; }
    // Answers from the title map, not from the label, so the result doesn't depend on what the
    // label currently holds.
    std::string displayedText() const override { return currentTitle(); }
    // The title is drawn, and recorded, by the title label.
    void addDisplayedText(DrawnState&) const override {}
    ButtonType buttonType() const { return type_; }

    // Without a state argument this sets the StateNormal entry, the one the other states fall back
    // on.
    void setTitle(std::string title, unsigned state = StateNormal);
    std::string title(unsigned state) const;
    void setTitleColor(Color color, unsigned state = StateNormal);
    Color titleColor(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> image(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> backgroundImage(unsigned state) const;

    // Whether the state has a value of its own (not the normal state's).
    bool hasOwnTitle(unsigned state) const { return titles_.count(state) > 0; }
    bool hasOwnTitleColor(unsigned state) const { return titleColors_.count(state) > 0; }
    bool hasOwnImage(unsigned state) const { return images_.count(state) > 0; }
    bool hasOwnBackgroundImage(unsigned state) const { return backgrounds_.count(state) > 0; }

    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    std::shared_ptr<Image> currentImage() const { return image(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImage(state()); }

    // A soft white glow at the centre while highlighted.
    bool showsTouchWhenHighlighted = false;

    // A const method that still hands out a mutable label. The button keeps ownership, so the
    // reference must not outlive it.
    Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() const { return *imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    // Requests a layout even when the insets are the same as before; nothing moves until that
    // layout runs.
    void setContentEdgeInsets(EdgeInsets i) { contentInsets_ = i, setNeedsLayout(); }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets i) { titleInsets_ = i, setNeedsLayout(); }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets i) { imageInsets_ = i, setNeedsLayout(); }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    Rect contentExtent() const override;

protected:
    // Runs only on a real change, after the flags are updated, so state() already returns the new
    // combination here.
    void stateDidChange() override;

private:
    template <class T>
    static T lookup(const std::map<unsigned, T>& m, unsigned state, T fallback);
    void refresh();

    ButtonType type_;
    // Keys are whole combinations of state bits, not single flags: highlighted and selected is 1 |
    // 4 = 5, and a title stored for 4 isn't an own value of 5.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_, backgrounds_;
    // Must stay non-null for the button's whole life, as titleLabel() and imageView() dereference
    // these pointers unchecked.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
};

}  // namespace ui

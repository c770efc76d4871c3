/*
 * Keeps a button's titles, colours and pictures by control state and shows those of the current
 * state. Setters and state changes end in refresh, which pushes the looked-up values into a label
 * and an image view and asks for layout; layoutSubviews then places the two side by side. The
 * background picture and the touch glow are not views: drawContent paints them, and addDrawnState
 * and contentExtent have to account for them.
 */
#include "ui/Button.h"

#include "ui/DrawnState.h"

#include <algorithm>
#include <cairo.h>

namespace ui {

namespace {
// How much of a disabled button's pictures shows when it has none of its own for that state.
constexpr double kDisabledAlpha = 0.45;

// Disabled with no picture of that state's own, its pictures are drawn dimmed, as the platform's are.
bool dimsPictures(const Button& b) {
    // A picture of either kind set for the disabled state stops the dimming of both.
    return !b.isEnabled() && !b.hasOwnImage(StateDisabled) && !b.hasOwnBackgroundImage(StateDisabled);
}
}  // namespace

Button::Button(ButtonType type) : type_(type) {
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::systemFont(type == ButtonType::System ? 15 : 18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_ = make<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // Writes to both subviews, so it must come after they are made.
    refresh();
}

template <class T>
T Button::lookup(const std::map<unsigned, T>& m, unsigned state, T fallback) {
    // An exact entry wins even if it holds a null picture or an empty title, so storing one hides
    // the normal state's. Without an exact entry, highlighted plus selected tries highlighted,
    // then selected, then normal.
    if (auto it = m.find(state); it != m.end()) return it->second;
    // Highlighted+selected and similar fall back to the single states, then to normal.
    for (unsigned s : {unsigned(StateDisabled), unsigned(StateHighlighted), unsigned(StateSelected)})
        if ((state & s) != 0)
            if (auto it = m.find(s); it != m.end()) return it->second;
    if (auto it = m.find(StateNormal); it != m.end()) return it->second;
    return fallback;
}

void Button::setTitle(std::string title, unsigned state) {
    titles_[state] = std::move(title);
    refresh();
}

std::string Button::title(unsigned state) const { return lookup<std::string>(titles_, state, ""); }

void Button::setTitleColor(Color color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

Color Button::titleColor(unsigned state) const {
    Color fallback = type_ == ButtonType::Custom ? Color::whiteColor() : tintColor();
    // Without a colour of its own, a disabled title turns grey; this comes before the highlight
    // rule, so a button in both states is grey as well.
    if (type_ != ButtonType::Custom && (state & StateDisabled) && !titleColors_.count(StateDisabled))
        return Color::white(0.55);
    if (type_ != ButtonType::Custom && (state & StateHighlighted) && !titleColors_.count(StateHighlighted)) {
        Color c = lookup(titleColors_, StateNormal, fallback);
        // The normal colour at a fifth of its alpha: an opaque one shows at 0.2.
        return c.withAlpha(c.a * 0.2);
    }
    return lookup(titleColors_, state, fallback);
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    images_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::image(unsigned state) const { return lookup<std::shared_ptr<Image>>(images_, state, nullptr); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    backgrounds_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImage(unsigned state) const {
    return lookup<std::shared_ptr<Image>>(backgrounds_, state, nullptr);
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    // Dims the image view only; drawContent applies the same test to the background, so the two
    // change together.
    imageView_->setAlpha(dimsPictures(*this) ? kDisabledAlpha : 1);
    setNeedsLayout();
}

// The proposed size is ignored. Title and image widths add up, heights take the larger, and the
// background sets a minimum outside the insets. A 40 by 20 title, a 16 by 16 image and insets of 5
// give 66 by 30; an 80 by 28 background makes that 80 by 30.
Size Button::sizeThatFits(Size) const {
    Size t = currentTitle().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    Size i = currentImage() ? currentImage()->size() : Size{};
    Size b = currentBackgroundImage() ? currentBackgroundImage()->size() : Size{};
    double w = t.width + i.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom;
    return {std::max(w, b.width), std::max(h, b.height)};
}

void Button::layoutSubviews() {
    Rect content = bounds().inset(contentInsets_);
    auto img = currentImage();
    Size is = img ? img->size() : Size{};
    Size ts = currentTitle().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    // The image keeps its full width and the title gives way, down to zero: in 100 points, a
    // 30-wide image leaves a 90-wide title 70.
    ts.width = std::min(ts.width, std::max(0.0, content.width() - is.width));
    double total = is.width + ts.width;
    double x = content.x();
    switch (contentHorizontalAlignment()) {
    // The pair is centred as one block: in 100 points, an image of 20 and a title of 40 start at
    // 20 and 40.
    case ContentHorizontalAlignment::Center: x = content.x() + (content.width() - total) / 2; break;
    case ContentHorizontalAlignment::Right: x = content.maxX() - total; break;
    default: break;
    }
    // Each part is aligned by its own height, so a small image and a taller title share a centre
    // line when centred.
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top: return content.y();
        case ContentVerticalAlignment::Bottom: return content.maxY() - h;
        default: return content.y() + (content.height() - h) / 2;
        }
    };
    Rect ir(x, yFor(is.height), is.width, is.height);
    Rect tr(x + is.width, yFor(ts.height), ts.width, ts.height);
    // Insets shrink the box a part is aligned in: a part aligned to an edge moves by that edge's
    // inset, a centred one by half the difference of the two (left 10 and right −10 move it 10).
    const ContentHorizontalAlignment across = contentHorizontalAlignment();
    const ContentVerticalAlignment down = contentVerticalAlignment();
    auto moved = [&](const EdgeInsets& i) {
        const double dx = across == ContentHorizontalAlignment::Center ? (i.left - i.right) / 2
                          : across == ContentHorizontalAlignment::Right ? -i.right
                                                                         : i.left;
        const double dy = down == ContentVerticalAlignment::Center   ? (i.top - i.bottom) / 2
                          : down == ContentVerticalAlignment::Bottom ? -i.bottom
                                                                     : i.top;
        return Point(dx, dy);
    };
    // Applied after the sizes are settled, so these insets only move the parts and never narrow
    // the title.
    const Point byImage = moved(imageInsets_), byTitle = moved(titleInsets_);
    imageView_->setFrame(ir.offsetBy(byImage.x, byImage.y));
    titleLabel_->setFrame(tr.offsetBy(byTitle.x, byTitle.y));
    imageView_->setHidden(!img);
    titleLabel_->setHidden(currentTitle().empty());
}

void Button::drawContent(cairo_t* cr) const {
    if (auto bg = currentBackgroundImage()) bg->draw(cr, bounds(), dimsPictures(*this) ? kDisabledAlpha : 1);
    if (showsTouchWhenHighlighted && isHighlighted()) {
        // The radius must agree with the 40 by 40 box in contentExtent.
        double cx = bounds().midX(), cy = bounds().midY(), r = 20;
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        // White at 0.8 in the centre, fading to fully clear at the rim, so the circle shows no
        // edge.
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, cx, cy, r, 0, 2 * 3.141592653589793);
        cairo_fill(cr);
        // Cairo's context holds its own reference to the source, so this releases only the one
        // from the create call.
        cairo_pattern_destroy(glow);
    }
}

void Button::addDrawnState(DrawnState& s) const {
    Control::addDrawnState(s);
    const auto background = currentBackgroundImage();
    // Whether a background exists is added even when there is none, so the entries tell the two
    // cases apart.
    s.add(background != nullptr), s.add(showsTouchWhenHighlighted);
    if (background) background->addDrawnState(s);
}

Rect Button::contentExtent() const {
    Rect b = View::contentExtent();
    if (!showsTouchWhenHighlighted) return b;
    // The glow can reach past a small button: an extent of 30 by 30 grows to 40 by 40, 5 more on
    // each side. The box counts whenever the glow is enabled, not just during a touch.
    return b.unionWith(Rect(b.midX() - 20, b.midY() - 20, 40, 40));
}

}  // namespace ui

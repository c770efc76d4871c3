#pragma once

#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Path.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace fd { class Timer; }

namespace ui {

class DrawnState;
class View;

// The drawn side of a view (or a free-standing drawn element): geometry, colours, border,
// corner radius, shadow, transform and the animations running on them.
//
// Every property has a model value (what was set) and a presentation value (what is shown at
// the clock's current time while an animation runs). Keys: "position", "bounds", "opacity",
// "transform", "backgroundColor", "cornerRadius", "borderWidth", and any custom key a subclass
// uses (numbers, read with floatValue).
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& r) { setValue("bounds", {r.x(), r.y(), r.width(), r.height()}); }
    Point position() const { return position_; }
    void setPosition(Point p) { setValue("position", {p.x, p.y}); }
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point p) { anchorPoint_ = p; }
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t) { setValue("transform", {t.a, t.b, t.c, t.d, t.tx, t.ty}); }
    // Frame in the superlayer: the transformed bounds around the position.
    Rect frame() const;
    void setFrame(const Rect& r);

    double opacity() const { return opacity_; }
    void setOpacity(double o) { setValue("opacity", {o}); }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> c);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { setValue("cornerRadius", {r}); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { setValue("borderWidth", {w}); }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c) { borderColor_ = c; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }

    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color c) { shadowColor_ = c; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }

    // Free-standing sublayers, drawn above the layer's own content and below subviews.
    void addSublayer(std::shared_ptr<Layer> layer);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }
    // The view this layer draws, nullptr for a free-standing layer.
    View* view() const { return view_; }

    // Generic model values. setValue on a free-standing layer asks actionForKey for an
    // implicit animation from the shown value to the new one.
    AnimValue value(const std::string& key) const;
    void setValue(const std::string& key, AnimValue v);
    double floatValue(const std::string& key) const;
    void setFloatValue(const std::string& key, double v) { setValue(key, {v}); }

    AnimValue presentationValue(const std::string& key) const;
    double presentationFloat(const std::string& key) const;
    double presentationCornerRadius() const { return running_.empty() ? cornerRadius_ : presentationFloat("cornerRadius"); }
    double presentationBorderWidth() const { return running_.empty() ? borderWidth_ : presentationFloat("borderWidth"); }
    Point presentationPosition() const;
    Rect presentationBounds() const;
    Rect presentationFrame() const;
    double presentationOpacity() const;
    AffineTransform presentationTransform() const;
    std::optional<Color> presentationBackgroundColor() const;

    // Adds an animation (replacing one under the same key, which stops unfinished). An empty
    // key gets a unique one. The begin time is the clock's now plus the delay unless set.
    void addAnimation(std::shared_ptr<Animation> animation, std::string key = "");
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    // True while an animation of `keyPath` is shown (running, or filled forwards).
    bool isAnimating(const std::string& keyPath) const;

    // Implicit animation for a change of `key` on a free-standing layer, asked right after the
    // model value changed; an animation without values runs from the shown value to the new
    // one. None by default.
    virtual std::shared_ptr<Animation> actionForKey(const std::string& key) { return nullptr; }
    // Called by the renderer before each frame; subclasses update what they draw from
    // presentation values here.
    virtual void display() {}
    // Draws the layer's own content in bounds coordinates (after the background).
    virtual void drawInContext(cairo_t* cr) const {}
    // Adds what the layer shows right now (presentation values, colours, border, shadow, custom
    // keys) to `state`, for finding what changed between frames; sublayers not included.
    virtual void addDrawnState(DrawnState& state) const;
    // Where the layer's own drawing can reach, in bounds coordinates (shadow included).
    virtual Rect drawnExtent() const;

protected:
    // Called after a model value changed.
    virtual void didChangeValue(const std::string& key) {}

private:
    friend class View;
    using StopCallback = std::function<void(bool)>;
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        std::shared_ptr<fd::Timer> timer;
        // Owned by the end timer, not the layer: a callback that holds the view (an animation
        // block's completion) would otherwise keep the view and its layer alive in a cycle.
        std::weak_ptr<StopCallback> onStop;
    };
    static StopCallback takeStopCallback(const Running& running);
    void setModel(const std::string& key, const AnimValue& v);
    void finish(const std::shared_ptr<Animation>& animation);
    void stop(Running running, bool finished);
    bool shownValue(const std::string& key, AnimValue& out) const;

    View* view_ = nullptr;
    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    AffineTransform transform_;
    double opacity_ = 1;
    bool hidden_ = false;
    std::optional<Color> background_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool masksToBounds_ = false;
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::map<std::string, AnimValue> custom_;
    std::vector<Running> running_;
    unsigned nextKey_ = 0;
};

// A layer that draws a path with a fill and a stroke.
class ShapeLayer : public Layer {
public:
    const Path& path() const { return path_; }
    void setPath(Path p) { path_ = std::move(p); }
    std::optional<Color> fillColor() const { return fill_; }
    void setFillColor(std::optional<Color> c) { fill_ = c; }
    std::optional<Color> strokeColor() const { return stroke_; }
    void setStrokeColor(std::optional<Color> c) { stroke_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }

    void drawInContext(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    Rect drawnExtent() const override;

private:
    Path path_;
    std::optional<Color> fill_ = Color::black();
    std::optional<Color> stroke_;
    double lineWidth_ = 1;
};

}  // namespace ui

#pragma once

#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class DrawnState;
class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

// A rectangle on the screen with subviews. Views are held by std::shared_ptr: a superview
// owns its subviews, a subview knows its superview only by a plain pointer that the
// superview clears when it lets go.
//
// Geometry lives in the view's layer (position, bounds, transform), so frame and centre are
// derived. Changes made inside View::animate animate from what is shown to the new value;
// the model value is the new one at once.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // ---- geometry
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center);
    AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const AffineTransform& t);
    // What the screen shows right now (mid-animation values), in the superview.
    Rect presentationFrame() const { return layer_->presentationFrame(); }

    // ---- look
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) { contentMode_ = m; }
    // The tint: this view's own, else the superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> c) { tint_ = c; }
    Layer& layer() const { return *layer_; }
    std::shared_ptr<Layer> layerPtr() const { return layer_; }

    // ---- identity
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string s) { accessibilityLabel_ = std::move(s); }
    // Short class name for tree dumps and finders.
    virtual std::string typeName() const { return "View"; }
    // The text a person reads on this view itself (a label's text, a button's title).
    virtual std::string displayedText() const { return ""; }
    // Adds what displayedText() shows to `s`; an editor adds its text's revision instead of
    // copying a text that can be long, every frame.
    virtual void addDisplayedText(DrawnState& s) const;

    // ---- hierarchy
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // Siblings of a higher level always stay above those of a lower one, whatever order they
    // are added or brought to the front in; content is 0, alerts and action sheets sit above
    // it as the platform's own alerts do, so a HUD added later never covers them.
    static constexpr int kAlertLevel = 1;
    virtual int level() const { return 0; }
    virtual Window* window() const;
    std::shared_ptr<View> sharedSelf() { return shared_from_this(); }

    // ---- layout
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews here and below wherever it was asked for.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const { return bounds().size; }
    void sizeToFit();

    // ---- coordinates (nullptr = the window)
    Point convertPointTo(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRectTo(const Rect& r, const View* to) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;

    // ---- hit testing
    // The deepest visible, interactive view under `p` (in this view's coordinates).
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const { return bounds().contains(p); }

    // ---- responder chain
    Responder* nextResponder() const override;
    // The controller whose root view this is (nullptr otherwise).
    ViewController* owningViewController() const { return owner_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    // Resigns the first responder in this view's subtree (ends editing).
    bool endEditing(bool force);

    // ---- gestures
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> g);
    void removeGestureRecognizer(const GestureRecognizer* g);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // ---- drawing: the view's own content in bounds coordinates, over the background and
    // under the subviews. The renderer calls it; views that look like something override it.
    virtual void drawContent(cairo_t* cr) const {}
    // What drawContent draws from, for finding what changed between frames: a view that draws
    // its own content adds the values it draws (or calls setNeedsDisplay when they change).
    virtual void addDrawnState(DrawnState& state) const;
    // Where drawContent can reach, in bounds coordinates: the bounds unless a view draws past them.
    virtual Rect contentExtent() const { return layer_->presentationBounds(); }
    // Whether what the view draws itself moves with its bounds origin. A view that draws only
    // its layer's background, border and shadow, as a list does beneath its rows, answers false:
    // a change of its origin then changes nothing it draws itself, only where its subviews are.
    virtual bool ownDrawingFollowsBoundsOrigin() const { return true; }
    // Asks for the view to be drawn again at the next frame.
    void setNeedsDisplay() { ++displayCount_; }

    // ---- animation blocks (on fd::clock(); completion runs once, finished = false when an
    // animation of the block was removed or replaced first).
    static void animate(double duration, std::function<void()> changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
                        std::function<void(bool finished)> completion = {});
    // A transition: the changes apply at once, the completion runs after `duration`.
    static void transition(View& view, double duration, std::function<void()> changes,
                           std::function<void(bool finished)> completion = {});
    // Changes made inside run without animation even within an animate block.
    static void performWithoutAnimation(const std::function<void()>& changes);
    // Whether changes made now are animated (inside an animate block, not held still).
    static bool isAnimatingChanges();

protected:
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    // Animates `key` on the layer when inside an animate block; call before changing the model.
    void animateChange(const std::string& key, const AnimValue& to);

private:
    friend class ViewController;
    friend class Window;
    void attach(std::shared_ptr<View> view, size_t index);
    void keepLevelOrder();
    void notifyMovedToWindow();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    ViewController* owner_ = nullptr;
    int tag_ = 0;
    bool userInteraction_ = true;
    bool needsLayout_ = true;
    // This view or one below it needs layout: layoutIfNeeded leaves the rest alone.
    bool layoutBelow_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tint_;
    std::string accessibilityLabel_;
    unsigned displayCount_ = 0;
};

// Creates a view of type T (held by shared_ptr, as every view must be).
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace ui

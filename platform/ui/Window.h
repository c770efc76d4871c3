#pragma once

#include "ui/View.h"

#include <memory>
#include <optional>

namespace ui {

class GestureRecognizer;
class ViewController;

// The top of a view tree: holds the root view controller, the first responder, and turns
// touches into calls on gesture recognizers and views.
class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::string typeName() const override { return "Window"; }
    Window* window() const override { return const_cast<Window*>(this); }

    void makeKeyAndVisible();
    bool isKeyWindow() const;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Puts the controller's view full size into the window (the previous root leaves).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    View* firstResponder() const { return firstResponder_.lock().get(); }
    void setFirstResponder(View* view);

    // Layout runs on the main run loop after changes (or at once through layoutIfNeeded).
    void scheduleLayout();

    // ---- touches, in window coordinates (one finger at a time)
    void touchDown(Point p);
    // The view a touch at p (window coordinates) goes to: the one hit testing finds, or, when that
    // is a disabled control or lies in one, the view holding the outermost such control (a
    // disabled control lets its touch go to what lies under it).
    View* touchedView(Point p);
    void touchMove(Point p);
    void touchUp(Point p);
    void touchCancel();
    bool isTouching() const { return active_.has_value(); }
    // A recognizer's state changed outside a touch call (a long press's timer).
    void gestureStateChanged(GestureRecognizer* g);

    void layoutSubviews() override;

private:
    struct ActiveTouch {
        Touch touch;
        std::weak_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    void settleGestures();
    void finishTouch();

    std::shared_ptr<ViewController> root_;
    std::weak_ptr<View> firstResponder_;
    std::optional<ActiveTouch> active_;
    bool layoutScheduled_ = false;
};

}  // namespace ui

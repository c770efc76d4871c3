#pragma once

#include "ui/Geometry.h"
#include "ui/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace fd { class Timer; }

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Watches the touches that start in its view (or below) before the view gets them. When it
// recognizes, its actions run; with cancelsTouchesInView the view's touch is cancelled.
// Recognizers on deeper views get the first chance; once one recognizes the others fail.
class GestureRecognizer {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();

    void addAction(Action action) { actions_.push_back(std::move(action)); }
    View* view() const { return view_; }
    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
    // Asked before leaving Possible; false makes the recognizer fail.
    std::function<bool(GestureRecognizer&)> shouldBegin;

    // Where the touch is now, in `v`'s coordinates (window for nullptr).
    Point locationInView(const View* v) const;
    // Where the finger went down, in window coordinates.
    Point startLocation() const { return touch_.startLocation; }

    // Called by the window.
    virtual void touchBegan(const Touch& t);
    virtual void touchMoved(const Touch& t);
    virtual void touchEnded(const Touch& t);
    virtual void touchCancelled(const Touch& t);
    virtual void reset();
    bool hasRecognized() const {
        return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
    }
    bool isDone() const {
        return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
    }
    void fail() { state_ = GestureState::Failed; }

protected:
    // Moves to `s` and runs the actions for Began, Changed, Ended and Cancelled.
    void setState(GestureState s);
    bool allowedToBegin();
    Touch touch_;

private:
    friend class View;
    View* view_ = nullptr;
    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
};

// Recognizes when the finger lifts after moving less than 10 points; with
// numberOfTapsRequired > 1, when that many taps follow within 0.35 s of each other.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;
    void reset() override;

private:
    int taps_ = 0;
    double lastTap_ = 0;
};

// Begins once the finger has stayed down for minimumPressDuration (on the clock) without
// moving more than allowableMovement; changes while it moves; ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;
    void touchCancelled(const Touch& t) override;
    void reset() override;

private:
    std::shared_ptr<fd::Timer> timer_;
};

// Begins once the finger has moved 10 points; reports the translation since it went down.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    Point translationInView(const View* v) const;
    void setTranslation(Point t, const View* v);
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;
    void touchCancelled(const Touch& t) override;
    void reset() override;

private:
    Point base_;  // translation origin, window coordinates
};

// A pan that starts within kEdgeZone points of the window's left edge and goes rightward
// (more across than up or down); any other touch fails it at once, a tap never begins it.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static constexpr double kEdgeZone = 20;
    using PanGestureRecognizer::PanGestureRecognizer;
    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
};

enum SwipeDirection { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

// Recognizes when the finger lifts after moving at least 50 points in an allowed direction,
// mostly along it.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int direction = SwipeRight;
    void touchEnded(const Touch& t) override;
};

}  // namespace ui

#pragma once

#include <cstdint>

namespace ui {
class View;
}

namespace display {

// Decides when the window is drawn again: after input, when the look of the view tree
// changed (its signature), while an animation runs, and at the latest every
// safetyInterval seconds, for changes the signature cannot see (that frame is the whole window,
// and the display compares pixels before showing them). Asked at most once per display frame.
class FrameScheduler {
public:
    explicit FrameScheduler(double safetyInterval = 0.5) : safetyInterval_(safetyInterval) {}

    // Whether to render now. `root` may be null (nothing shows: rendered once).
    bool shouldRender(ui::View* root, double now, bool inputSeen);
    // A frame drawn now, of the whole window or of what changed.
    void markRendered(double now, bool whole = true) {
        lastRender_ = now;
        if (whole) lastWhole_ = now;
    }
    void forceNext() { forced_ = true; }
    // Whether the frame drawn now must be the whole window: the first, and one every
    // safetyInterval seconds for changes nothing marks.
    bool wholeDue(double now) const { return now - lastWhole_ >= safetyInterval_; }

    // What the tree looks like: texts, presented geometry, opacity, colours, transforms,
    // control states and images of every visible view.
    static uint64_t signature(ui::View& root);
    // An animation of some layer in the tree has not reached its end.
    static bool animating(ui::View& root, double now);

private:
    double safetyInterval_;
    double lastRender_ = -1e300;
    double lastWhole_ = -1e300;
    uint64_t lastSignature_ = 0;
    bool forced_ = true;
};

}  // namespace display

#pragma once

#include <cstdint>

namespace ui {
class View;
}

namespace display {

// Decides when the window is drawn again: after input, when the look of the view tree
// changed (its signature), while an animation runs, and at the latest every
// safetyInterval seconds, for changes the signature cannot see (the display then compares
// pixels before showing them). Asked at most once per display frame.
class FrameScheduler {
public:
    explicit FrameScheduler(double safetyInterval = 0.5) : safetyInterval_(safetyInterval) {}

    // Whether to render now. `root` may be null (nothing shows: rendered once).
    bool shouldRender(ui::View* root, double now, bool inputSeen);
    void markRendered(double now) { lastRender_ = now; }
    void forceNext() { forced_ = true; }

    // What the tree looks like: texts, presented geometry, opacity, colours, transforms,
    // control states and images of every visible view.
    static uint64_t signature(ui::View& root);
    // An animation of some layer in the tree has not reached its end.
    static bool animating(ui::View& root, double now);

private:
    double safetyInterval_;
    double lastRender_ = -1e300;
    uint64_t lastSignature_ = 0;
    bool forced_ = true;
};

}  // namespace display

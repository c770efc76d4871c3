#pragma once

#include <functional>
#include <vector>

namespace ui {

// Work that waits until the app's first screen has been shown: the window's first frame, or,
// without a window, the scenario step that showed the app. What waits then runs in one task on
// the main run loop, in the order it came; work that comes later is posted at once. Nothing
// waits for good: when the app leaves, what still waits runs then. Main thread only.
class FirstFrame {
public:
    static FirstFrame& shared();

    void after(std::function<void()> task);
    // The first screen is on screen; later calls change nothing.
    void shown();
    bool isShown() const { return shown_; }
    // Runs what still waits now, shown or not (the app is leaving).
    void runWaiting();
    size_t waitingCount() const { return waiting_.size(); }

    void resetForTesting();

private:
    FirstFrame() = default;
    void postRun();

    std::vector<std::function<void()>> waiting_;
    bool shown_ = false;
    bool posted_ = false;
};

}  // namespace ui

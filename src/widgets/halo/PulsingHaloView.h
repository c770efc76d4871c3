#pragma once

#include "ui/Layer.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace fd { class Timer; }

// Five white discs in the middle of the view that grow and fade in turn, so rings seem to
// pulse outward. A cycle lasts 4.8 s and the next starts 0.1 s later; the halo pauses while
// the view is out of a window and picks up again when it returns.
class PulsingHaloView : public ui::View {
public:
    static constexpr int kLayers = 5;
    static constexpr double kCycle = 4.8;

    explicit PulsingHaloView(const ui::Rect& frame);
    ~PulsingHaloView() override;
    std::string typeName() const override { return "PulsingHaloView"; }

    void showAnimation();
    // Restarts the halo 0.1 s later (it does not stop it).
    void stopAnimation();
    void onTimer() { stopAnimation(); }
    void layoutSubviews() override;
    void didMoveToWindow() override;

    const std::vector<std::shared_ptr<ui::Layer>>& animationLayers() const { return layers_; }
    bool isRunning() const { return running_; }

private:
    void cancelTimers();
    std::vector<std::shared_ptr<ui::Layer>> layers_;
    std::shared_ptr<fd::Timer> timer_, restart_;
    bool running_ = false;
};

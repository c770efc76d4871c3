#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace fd {
class Timer;
}

// A small looping picture (four frames in 2 s) for the invitation result view.
class JobPreferRootAnimationView : public ui::View {
public:
    static constexpr double kFrameTime = 0.5;

    // The frame is always (0, 0, 66.5, 44.5).
    static std::shared_ptr<JobPreferRootAnimationView> initWithFrame(const ui::Rect& frame);
    JobPreferRootAnimationView();
    ~JobPreferRootAnimationView() override;
    std::string typeName() const override { return "JobPreferRootAnimationView"; }

    void startProgressAnimating();
    // Stops on the frame shown, still visible.
    void stopProgressAnimating();
    bool isAnimating() const { return timer_ != nullptr; }

    std::vector<std::shared_ptr<ui::Image>> animationImageArray;
    std::shared_ptr<ui::ImageView> progressImageView;
    // A picture the caller may supply; shown when the animation starts.
    std::shared_ptr<ui::ImageView> beforeImageView;

private:
    void build();
    std::shared_ptr<fd::Timer> timer_;
    size_t frame_ = 0;
};

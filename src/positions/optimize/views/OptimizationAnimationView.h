#pragma once

#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class PulsingHaloView;
class TextAnimationView;

// The course's header: the optimisation green with a pulsing halo and the percentage disc,
// centred below the top 44 points.
class OptimizationAnimationView : public ui::View {
public:
    static constexpr double kHaloSize = 106;
    static constexpr double kTextSize = 155;

    static std::shared_ptr<OptimizationAnimationView> initWithFrame(const ui::Rect& frame);
    using ui::View::View;
    std::string typeName() const override { return "OptimizationAnimationView"; }

    void showAnimation();
    // 1 success, 2 failure.
    void stopAnimation(uint64_t type);

    std::shared_ptr<PulsingHaloView> pulsingHaloView;
    std::shared_ptr<TextAnimationView> textAnimationView;
    bool isOpenHalo = false;

private:
    void build();
};

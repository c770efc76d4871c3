#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

namespace fd { class Timer; }

// The small busy indicator: a 35 x 35 picture of dots that turns by 45 degrees ten times a
// second while animating. The timer holds the view, so one never stopped keeps turning. It
// runs in the default mode only: the dots stand still while a list is dragged.
class IMPointLoadingView : public ui::View {
public:
    IMPointLoadingView();
    ~IMPointLoadingView() override;
    std::string typeName() const override { return "IMPointLoadingView"; }

    static std::shared_ptr<IMPointLoadingView> viewWithPointLoading();

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    void timerEventFunc();
    // Current turn in radians, 0 up to just under 2 pi.
    double angle() const { return angle_; }

    std::shared_ptr<ui::ImageView> loadingImg;

private:
    std::shared_ptr<fd::Timer> timer_;
    double angle_ = 0;
};

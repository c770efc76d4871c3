#pragma once

#include "resumes/radar/CircleView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fd {
class Timer;
}

// The talent radar shown full-screen while nearby job seekers are looked for: the radar
// picture with its turning sweep, four blinking dots that jump to random places every second,
// the number of people nearby and a tip. Hidden gently, it stays up about two seconds at
// least. The shared instance is never shown: it only tells whether the last radar shown has
// been hidden. Main thread.
class JobPreferRadarLoadingView : public ui::View {
public:
    static constexpr double kRadarSide = 102;
    static constexpr int kFirstDotTag = 100;
    static constexpr int kTipTag = 998;

    static std::shared_ptr<JobPreferRadarLoadingView> initWithFrame(const ui::Rect& frame);
    explicit JobPreferRadarLoadingView(const ui::Rect& frame);
    ~JobPreferRadarLoadingView() override;
    std::string typeName() const override { return "JobPreferRadarLoadingView"; }

    static JobPreferRadarLoadingView& sharedInstance();
    static bool isCompleteAnimation();

    // A count of 0 hides the people line.
    void showRadarLoadingViewWithNearPeople(int64_t count);
    // At once, or no sooner than two ticks after showing.
    void hideRadarLoadingView(bool atOnce);
    void setTipLabelText(const std::string& text);

    std::shared_ptr<ui::ImageView> backImageView;
    std::shared_ptr<CircleView> pointerImageView;
    std::shared_ptr<ui::Label> rtLabel;
    int64_t time = 0;
    std::shared_ptr<fd::Timer> timer;
    bool isComplete = false;

private:
    void build();
    void startTimer();
    void tick();
    void placeDotRandomly(ui::View& dot) const;
    void turnSweep(int turnsLeft);
};

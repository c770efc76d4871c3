#pragma once

#include "foundation/Observable.h"
#include "ui/Geometry.h"

#include <cstdint>
#include <memory>

namespace fd {
class Timer;
}

// Counts the counter strip's four numbers up to their targets while the list is pulled down:
// six ticks of 0.1 s, each showing the next number of target − 4 … target (0 … target below 4).
// A run stopped by scrolling back continues with the next pull. Ticks run on a main-loop timer.
class IMDeskAnimationTool {
public:
    static constexpr double kTickInterval = 0.1;
    static constexpr double kPullDistance = -15;

    IMDeskAnimationTool();
    ~IMDeskAnimationTool();
    IMDeskAnimationTool(const IMDeskAnimationTool&) = delete;
    IMDeskAnimationTool& operator=(const IMDeskAnimationTool&) = delete;

    // The displayed numbers.
    fd::Observable<int64_t> yesterdayVisitCountNumbers;
    fd::Observable<int64_t> increaseCountNumbers;
    fd::Observable<int64_t> visitCountNumbers;
    fd::Observable<int64_t> recommandCountNumbers;
    int64_t circulationCount = 5;

    void setUpYesterdayVisitInnerCount(int64_t count);
    void setUpincreaseInnerCount(int64_t count);
    void setUpVisitInnerOrignCount(int64_t count);
    void setUprecommandInnerCount(int64_t count);

    // The list's content offset after every scroll: starts or stops the ticking.
    void scrollWithPoint(ui::Point offset);

    bool isShowing() const { return showing_; }
    bool isTicking() const { return static_cast<bool>(timer_); }

private:
    struct Counter {
        int64_t target = 0;
        int64_t start = 0;
    };
    enum { Yesterday, Increase, Visit, Recommend, kCounters };

    void setTarget(int which, int64_t count);
    fd::Observable<int64_t>& shown(int which);
    void startTicking();
    void stopTicking();
    void tick();

    Counter counters_[kCounters];
    bool showing_ = false;
    ui::Point lastOffset_;
    std::shared_ptr<fd::Timer> timer_;
};

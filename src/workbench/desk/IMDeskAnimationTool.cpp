/*
 * Drives four counters that climb to their targets while a list is pulled past a threshold. A
 * setter stores a target and derives the first number from it; scrollWithPoint starts or stops a
 * repeating timer, and each tick publishes the next numbers through the observables. At the end of
 * a run the counters are rewound for the next pull.
 */
#include "workbench/desk/IMDeskAnimationTool.h"

#include "foundation/Timer.h"

namespace {
// Target 10 starts at 6 and shows 6 to 10; target 2 starts at 0 and shows 0, 1, 2.
int64_t startFor(int64_t target) { return target < 4 ? 0 : target - 4; }
}  // namespace

IMDeskAnimationTool::IMDeskAnimationTool() = default;

IMDeskAnimationTool::~IMDeskAnimationTool() { stopTicking(); }

void IMDeskAnimationTool::setUpYesterdayVisitInnerCount(int64_t count) { setTarget(Yesterday, count); }
void IMDeskAnimationTool::setUpincreaseInnerCount(int64_t count) { setTarget(Increase, count); }
void IMDeskAnimationTool::setUpVisitInnerOrignCount(int64_t count) { setTarget(Visit, count); }
void IMDeskAnimationTool::setUprecommandInnerCount(int64_t count) { setTarget(Recommend, count); }

void IMDeskAnimationTool::setTarget(int which, int64_t count) {
    counters_[which].target = count;
    counters_[which].start = startFor(count);
}

fd::Observable<int64_t>& IMDeskAnimationTool::shown(int which) {
    switch (which) {
    case Yesterday: return yesterdayVisitCountNumbers;
    case Increase: return increaseCountNumbers;
    case Visit: return visitCountNumbers;
    default: return recommandCountNumbers;
    }
}

void IMDeskAnimationTool::scrollWithPoint(ui::Point offset) {
    lastOffset_ = offset;
    if (offset.x != 0) return;
    if (offset.y <= kPullDistance) {
        // Many scroll events arrive during one pull; the flag keeps a finished run from starting
        // again until the list has gone back.
        if (showing_) return;
        showing_ = true;
        stopTicking();
        startTicking();
    } else {
        showing_ = false;
        stopTicking();
    }
}

void IMDeskAnimationTool::startTicking() {
    // The timer is invalidated before this object goes, so the plain pointer stays good.
    timer_ = fd::Timer::scheduled(kTickInterval, true, [this](fd::Timer&) { tick(); }, fd::TimerMode::Common);
}

void IMDeskAnimationTool::stopTicking() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void IMDeskAnimationTool::tick() {
    --circulationCount;
    for (int which = 0; which < kCounters; ++which) {
        Counter& counter = counters_[which];
        // A counter past its target publishes nothing more, so its last number stays while the
        // others go on.
        if (counter.target < counter.start) continue;
        shown(which).set(counter.start);
        ++counter.start;
    }
    // From 5 the count falls to -1 on the sixth tick, which ends the run.
    if (circulationCount >= 0) return;
    stopTicking();
    circulationCount = 5;
    for (auto& counter : counters_) counter.start = startFor(counter.target);
}

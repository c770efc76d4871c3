/*
 * Swaps a button for a label that counts seconds, then swaps them back. The state is shared with
 * the repeating timer's callback, so the count runs on after its CodeCountdown is destroyed, and
 * reaching zero is what breaks the cycle between state and timer.
 */
#include "account/screens/CodeCountdown.h"

#include "foundation/Timer.h"

#include <cstdio>

CodeCountdown::CodeCountdown(std::shared_ptr<ui::Button> button, std::shared_ptr<ui::Label> label)
    : state_(std::make_shared<State>()) {
    state_->button = std::move(button);
    state_->label = std::move(label);
}

CodeCountdown::~CodeCountdown() = default;

std::string CodeCountdown::text(int32_t seconds) {
    char out[64];
    std::snprintf(out, sizeof out, "%d秒以后\n重新获取", seconds);
    return out;
}

void CodeCountdown::start(int32_t seconds) {
    auto& s = *state_;
    s.button->setHidden(true);
    s.label->setHidden(false);
    s.label->setText(text(seconds));
    s.count = seconds;
    // A restart must stop the earlier timer, or both would lower the same count.
    if (s.timer) s.timer->invalidate();
    auto state = state_;
    s.timer = fd::Timer::scheduled(1.0, true, [state](fd::Timer&) { tick(*state); });
}

void CodeCountdown::tick() { tick(*state_); }

void CodeCountdown::tick(State& s) {
    // After start(60) the first tick shows 59 and the sixtieth brings the button back. The test
    // keeps an extra tick from going below 0.
    if (s.count > 0) --s.count;
    if (s.count == 0) {
        if (s.timer) s.timer->invalidate();
        s.timer.reset();  // releases the state held by the timer's callback
        s.button->setHidden(false);
        s.label->setHidden(true);
        return;
    }
    s.button->setHidden(true);
    s.label->setHidden(false);
    s.label->setText(text(s.count));
}

#pragma once
#include "ui/Button.h"
#include "ui/Label.h"
#include <cstdint>
#include <functional>
#include <memory>

namespace fd { class Timer; }

// The wait before another SMS code may be asked for: the get-code button is hidden and a label
// in its place counts the seconds down ("%d秒以后\n重新获取"), once a second on the main loop.
// The timer holds the views until it runs out, even after their screen has closed.
class CodeCountdown {
public:
    CodeCountdown(std::shared_ptr<ui::Button> button, std::shared_ptr<ui::Label> label);
    ~CodeCountdown();
    void start(int32_t seconds);
    // One tick: the count goes down by one; at 0 the button comes back.
    void tick();
    int32_t count() const { return state_->count; }

    static std::string text(int32_t seconds);

private:
    struct State {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> label;
        std::shared_ptr<fd::Timer> timer;
        int32_t count = 0;
    };
    static void tick(State& state);
    std::shared_ptr<State> state_;
};

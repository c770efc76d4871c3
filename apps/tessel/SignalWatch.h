#pragma once

#include "foundation/RunLoop.h"

#include <functional>
#include <initializer_list>

namespace tessel {

// Delivers signals as callbacks on the main run loop, through a signalfd.
// Block the signals in every thread first: call blockSignals() at the start of main(),
// before any thread starts, so the threads started later inherit the mask.
class SignalWatch {
public:
    static bool blockSignals(std::initializer_list<int> signals);

    SignalWatch(std::initializer_list<int> signals, std::function<void(int signal)> onSignal);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    bool isValid() const { return watch_ != 0; }
    // A watched signal has come that the run loop has not delivered yet (it does not read it).
    bool waiting() const;

private:
    int fd_ = -1;
    fd::WatchId watch_ = 0;
};

}  // namespace tessel

#pragma once

#include "foundation/RunLoop.h"

#include <functional>
#include <optional>
#include <string>

namespace scenario {

// Lines arriving on a file descriptor (standard input), read on the main run loop so the app
// keeps running while a person or another program writes the next step.
class LineSource {
public:
    explicit LineSource(int fd);
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The next line (without its newline), running the main run loop until one arrives;
    // nullopt at the end of the input, on a read error, or once `giveUp` holds.
    std::optional<std::string> next(const std::function<bool()>& giveUp);

private:
    void readAvailable();
    std::optional<std::string> takeLine();

    int fd_;
    fd::WatchId watch_ = 0;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace scenario

#pragma once

#include <mutex>
#include <vector>

namespace fd {

// The device's vibration. There is no motor here: each request is recorded with its time.
class Vibration {
public:
    static Vibration& shared();

    void vibrate();

    // Times (fd::clock()) of the vibrations asked for so far.
    std::vector<double> vibrations();
    size_t count();
    void clear();

private:
    Vibration() = default;
    std::mutex mutex_;
    std::vector<double> times_;
};

}  // namespace fd

/*
 * Turns Unix signals into ordinary calls on the main run loop: blocked signals stay pending, and a
 * signalfd watched by the loop hands them over one at a time.
 */
#include "SignalWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tessel {

namespace {
sigset_t toSet(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals)
        sigaddset(&set, s);
    return set;
}
}  // namespace

bool SignalWatch::blockSignals(std::initializer_list<int> signals)
{
    const sigset_t set = toSet(signals);
    // Threads started later inherit this mask; one already running could still take a signal in
    // the default way.
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

SignalWatch::SignalWatch(std::initializer_list<int> signals, std::function<void(int)> onSignal)
{
    const sigset_t set = toSet(signals);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0)
        return;
    const int fd = fd_;
    watch_ = fd::RunLoop::main().watchFd(fd_, fd::FdEvents::Read, [fd, onSignal](fd::FdEvents) {
        signalfd_siginfo info;
        // One wake-up may cover several signals, so this reads until the non-blocking descriptor
        // is empty.
        while (read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
            if (onSignal)
                onSignal(int(info.ssi_signo));
        }
    });
}

bool SignalWatch::waiting() const
{
    if (fd_ < 0)
        return false;
    pollfd ready{fd_, POLLIN, 0};
    // The zero timeout only looks: the signal stays pending for the loop.
    return poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN);
}

SignalWatch::~SignalWatch()
{
    if (watch_)
        fd::RunLoop::main().unwatchFd(watch_);
    if (fd_ >= 0)
        close(fd_);
}

}  // namespace tessel

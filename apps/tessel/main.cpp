#include "Runner.h"
#include "SignalWatch.h"

#include <signal.h>

#include <iostream>

int main(int argc, char** argv)
{
    // Before any thread exists, so every thread leaves these signals to the main loop.
    tessel::SignalWatch::blockSignals({SIGINT, SIGTERM});
    return tessel::Runner::run(argc, argv, std::cout, std::cerr);
}

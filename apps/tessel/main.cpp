#include "Runner.h"
#include "SignalWatch.h"

#include <signal.h>

#include <iostream>

int main(int argc, char** argv)
{
    // Before any thread exists, so every thread leaves these signals to the main loop.
    tessel::SignalWatch::blockSignals({SIGINT, SIGTERM});
    // A stop or a signal ends the app within two seconds, whatever its local peers are doing.
    tessel::Runner::endWithin(1.8);
    return tessel::Runner::run(argc, argv, std::cout, std::cerr);
}

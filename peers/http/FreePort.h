#pragma once

#include <string>

namespace peer {

// A port on 127.0.0.1 that nobody listens on now (the kernel's choice for port 0); 0 when none.
int freePort();

// The text of a tessel settings file whose servers all are http://127.0.0.1:<httpPort>, whose
// https addresses are https://127.0.0.1:<httpsPort> and whose messaging server is
// 127.0.0.1:<messagingPort>: where tessel starts its local peers.
std::string localServerSettings(int httpPort, int messagingPort, int httpsPort = freePort());

}  // namespace peer

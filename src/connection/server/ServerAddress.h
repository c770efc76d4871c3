#pragma once

#include <cstdint>
#include <string>

// Whether a server list entry can be connected to: an IPv4 or IPv6 address or a host name,
// and a port from 1 to 65535.
bool isUsableServerAddress(const std::string& ip, int64_t port);
bool isIpAddress(const std::string& ip);
bool isHostName(const std::string& name);

#pragma once

// An address on this machine at a port no peer is ever given: a request there is refused at once
// and reaches no other program. A test that wants a failed connection points its hosts here
// rather than stopping its peer, whose freed port another program's peers may take by then.
inline constexpr int kNowherePort = 9;
inline constexpr const char* kNowhere = "http://127.0.0.1:9";
// The same place for a host that must be https, and for a messaging server's host and port.
inline constexpr const char* kNowhereHttps = "https://127.0.0.1:9";
inline constexpr const char* kNowhereHostPort = "127.0.0.1:9";

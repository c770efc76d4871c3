#pragma once

#include <ostream>
#include <string>

// Every request a test program's HTTP layer starts to this machine (127.0.0.0/8, localhost, ::1,
// the unspecified addresses) must go to a port the program itself listens on as it starts (its
// own peers), or to one no peer is ever given (0, 1, 9). A request to another port reaches
// whatever else listens there by then: the peers of another program running beside it, which
// count it as one they do not serve and fail that program's test. Each is named with the test
// running when it started (work an earlier test left may start in a later one), and the program
// fails.
namespace stray_requests {

// From main(), before the tests run.
void watch();
// The requests seen so far, one line each with its test; returns how many.
int report(std::ostream& out);

// The port of an address on this machine ("http://127.0.0.1:4001/x" gives 4001; 80 or 443 when it
// names none), or -1 for an address elsewhere, not http(s) or with a port out of range.
int localPort(const std::string& url);

}  // namespace stray_requests

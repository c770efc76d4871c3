#include "tests/support/StrayRequests.h"

#include <gtest/gtest.h>

// The net over requests that leave their test judges an address by the port it reaches on this
// machine; every form of a local address counts, and only those.
TEST(StrayRequestsTest, LocalAddressesAndTheirPorts) {
    const struct {
        const char* url;
        int port;
    } cases[] = {
        {"http://127.0.0.1:4001/x", 4001},
        {"https://127.0.0.1:4443", 4443},
        {"http://127.0.0.1/x", 80},
        {"https://localhost/x", 443},
        {"HTTP://LOCALHOST:5000/x", 5000},
        {"http://localhost.:5001/", 5001},
        {"http://user:secret@127.0.0.1:5002/x", 5002},
        {"http://127.1.2.3:5003?x=1", 5003},
        {"http://0.0.0.0:5004#top", 5004},
        {"http://[::1]:5005/x", 5005},
        {"http://[::ffff:127.0.0.1]:5006/x", 5006},
        {"http://[::]:5007/x", 5007},
        {"http://127.0.0.1:9", 9},
        {"http://128.0.0.1:5008/x", -1},
        {"http://example.test:5009/x", -1},
        {"http://127.0.0.1.example.test:5010/x", -1},
        {"http://127.0.0.1@example.test:5011/x", -1},
        {"http://[::2]:5012/x", -1},
        {"ftp://127.0.0.1:21/x", -1},
        {"tcp://127.0.0.1:18090", -1},
        {"http://127.0.0.1:70000/x", -1},
        {"http://127.0.0.1:12ab/x", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(stray_requests::localPort(c.url), c.port) << c.url;
}

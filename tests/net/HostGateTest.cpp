#include "NetTestSupport.h"
#include "TransportOutcome.h"

#include "net/HostGate.h"
#include "net/HttpTransport.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The transport gated to the test peer's host and to a picture host reached on the peer; every
// refusal recorded as "METHOD URL".
class HostGateTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        HostGate gate;
        gate.allow("127.0.0.1");
        gate.connect("pic3.img.example.test", 80, "127.0.0.1", peer.port());
        HttpTransport::shared().setHostGate(gate, [this](const std::string& method, const std::string& url) {
            refused.push_back(method + " " + url);
        });
    }
    void TearDown() override {
        HttpTransport::shared().setHostGate(std::nullopt);
        NetTest::TearDown();
    }
    TransportOutcome fetch(const std::string& address, bool follow = true) {
        URLRequest request(address);
        request.followsRedirects = follow;
        TransportOutcome outcome;
        HttpTransport::shared().start(request, recordInto(outcome));
        EXPECT_TRUE(runUntil([&] { return outcome.done(); })) << address;
        return outcome;
    }
    static peer::HttpReply redirectTo(const std::string& location) {
        peer::HttpReply reply = peer::HttpReply::text("moved", "text/plain", 302);
        reply.headers = {{"Location", location}};
        return reply;
    }

    std::vector<std::string> refused;
};

// An address whose host no setting names fails at once as a host not found, is told, and
// nothing reaches the network; the gate's own hosts go through.
TEST_F(HostGateTest, ARequestToAHostNotNamedIsRefusedAndTold) {
    peer.on("GET", "/named", peer::HttpReply::text("here"));
    struct Case {
        std::string address;
        bool passes;
    };
    const std::vector<Case> cases = {
        {url("/named"), true},
        {"http://elsewhere.example.test/x", false},
        {"https://elsewhere.example.test/x", false},
        // Another spelling of an allowed host is refused, not looked through.
        {"http://127.0.0.1@elsewhere.example.test/x", false},
        {"http://127.0.0.1.elsewhere.example.test/x", false},
        {"http://pic4.img.example.test/x", false},
    };
    size_t told = 0;
    for (const auto& c : cases) {
        const TransportOutcome outcome = fetch(c.address);
        if (c.passes) {
            ASSERT_TRUE(outcome.response) << c.address;
            EXPECT_EQ(outcome.body, "here");
            continue;
        }
        ASSERT_TRUE(outcome.error) << c.address;
        EXPECT_EQ(outcome.error->code, kHttpErrorCannotFindHost) << c.address;
        EXPECT_NE(outcome.error->description.find("refused"), std::string::npos) << outcome.error->description;
        ASSERT_TRUE(runUntil([&] { return refused.size() > told; })) << c.address;
        EXPECT_EQ(refused[told++], "GET " + c.address);
    }
    EXPECT_EQ(refused.size(), told);
    EXPECT_EQ(peer.requestCount(), 1u);
}

// A redirect the engine follows is checked before it is followed: to a host not named it fails
// and is told; to a named host, relative or absolute, it is followed.
TEST_F(HostGateTest, EveryRedirectFollowedIsCheckedBeforeItIsFollowed) {
    peer.on("GET", "/final", peer::HttpReply::text("final"));
    peer.on("GET", "/out", redirectTo("http://elsewhere.example.test/landing"));
    peer.on("GET", "/out-sneaky", redirectTo("//127.0.0.1@elsewhere.example.test/landing"));
    peer.on("GET", "/relative", redirectTo("/final"));
    peer.on("GET", "/to-picture", redirectTo("http://pic3.img.example.test/final"));
    peer.on("GET", "/twice", redirectTo(url("/out")));

    const TransportOutcome out = fetch(url("/out"));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, kHttpErrorCannotFindHost);
    ASSERT_TRUE(runUntil([&] { return refused.size() == 1; }));
    EXPECT_EQ(refused[0], "GET (a redirect) http://elsewhere.example.test/landing");

    const TransportOutcome sneaky = fetch(url("/out-sneaky"));
    ASSERT_TRUE(sneaky.error);
    ASSERT_TRUE(runUntil([&] { return refused.size() == 2; }));
    EXPECT_NE(refused[1].find("elsewhere.example.test/landing"), std::string::npos) << refused[1];

    // The second step of a chain is checked too.
    const TransportOutcome twice = fetch(url("/twice"));
    ASSERT_TRUE(twice.error);
    ASSERT_TRUE(runUntil([&] { return refused.size() == 3; }));

    for (const char* path : {"/relative", "/to-picture"}) {
        const TransportOutcome followed = fetch(url(path));
        ASSERT_TRUE(followed.response) << path;
        EXPECT_EQ(followed.body, "final") << path;
    }
    // A redirect not followed is the caller's to read.
    const TransportOutcome kept = fetch(url("/out"), false);
    ASSERT_TRUE(kept.response);
    EXPECT_EQ(kept.response->statusCode, 302);
    EXPECT_EQ(refused.size(), 3u);
}

// A picture host is reached on the peer the gate names for it, keeping its name in the request.
TEST_F(HostGateTest, APictureHostIsReachedOnItsPeerUnderItsOwnName) {
    peer.on("GET", "/userauth/pp/a1.jpg", peer::HttpReply::text("picture", "image/jpeg"));
    const TransportOutcome outcome = fetch("http://pic3.img.example.test/userauth/pp/a1.jpg");
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.body, "picture");
    const auto seen = peer.requestsTo("/userauth/pp/a1.jpg");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("Host"), "pic3.img.example.test");
    EXPECT_TRUE(refused.empty());
}

// Without a gate, the transport reaches what it is asked (the redirect is followed).
TEST_F(HostGateTest, WithoutAGateNothingIsRefused) {
    HttpTransport::shared().setHostGate(std::nullopt);
    peer.on("GET", "/final", peer::HttpReply::text("final"));
    peer.on("GET", "/hop", redirectTo(url("/final")));
    const TransportOutcome outcome = fetch(url("/hop"));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.body, "final");
    EXPECT_TRUE(refused.empty());
}

TEST(HostGate, ReadsTheHostOfAnAddressAsTheEngineDoes) {
    struct Case {
        const char* address;
        const char* host;
    };
    const std::vector<Case> cases = {
        {"http://Pic1.IMG.example/x", "pic1.img.example"},
        {"https://a.example:8443/x?y=1", "a.example"},
        {"http://a.example?x", "a.example"},
        {"http://a.example#x", "a.example"},
        {"http://[::1]:8080/x", "::1"},
        {"http://user@a.example/x", ""},
        {"http://a.example\\@b.example/x", "a.example"},
        {"ftp://a.example/x", ""},
        {"/relative/path", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HostGate::hostOf(c.address), c.host) << c.address;
    HostGate gate;
    gate.allow("A.Example");
    EXPECT_TRUE(gate.admits("http://a.example/x"));
    EXPECT_FALSE(gate.admits("http://b.example/x"));
    EXPECT_FALSE(gate.admits("http://a.example./x"));
    gate.connect("pic1.img.example", 80, "127.0.0.1", 1234);
    EXPECT_TRUE(gate.allows("PIC1.img.example"));
    EXPECT_EQ(gate.connections(), std::vector<std::string>{"pic1.img.example:80:127.0.0.1:1234"});
}

}  // namespace

/*
 * Sends requests through the shared HttpTransport to a scripted local peer and checks both ends:
 * what the handlers receive and what the peer saw. A typical test scripts a reply for a method and
 * path, starts a request whose handlers record into a TransportOutcome, and pumps the main run
 * loop until that outcome is done, because the handlers run as tasks of that loop. The transport,
 * the network status and the loop are shared by the whole process, so tests put back the byte
 * limit, CA file or status they change. A held reply keeps a request open while a test moves the
 * manual clock, cancels or resets the loop.
 */
#include "NetTestSupport.h"
#include "TransportOutcome.h"

#include "net/HttpTransport.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/TestCertificates.h"
#include "tests/support/TestFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

class HttpTransportTest : public NetTest {};

TEST_F(HttpTransportTest, PostsBodyAndHeadersAndReadsReplyHeadersAndGzip) {
    peer::HttpReply reply = peer::HttpReply::json("{\"ok\":1}");
    // The peer packs the body, so the plain JSON expected below shows that the transport unpacks a
    // reply before the completion handler gets it.
    reply.gzip = true;
    // Two headers of one name must both survive: the check below expects them joined with a comma
    // and a space, and finds them by a lower-case name.
    reply.headers = {{"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2; Path=/"}};
    peer.on("POST", "/echo", reply);

    URLRequest request(url("/echo?x=1"));
    request.httpMethod = "POST";
    // The length is given because of the zero byte: "raw", the zero and "bytes" make 3 + 1 + 5 =
    // 9. Built from the pointer alone, the string would end after "raw".
    request.httpBody = std::string("raw\0bytes", 9);
    request.setValueForHTTPHeaderField("binary/octet-stream", "Content-Type");
    // The peer must see this value letter for letter, so the check below has to repeat the same
    // spelling.
    request.addValueForHTTPHeaderField("gzip,defalte", "Accept-Encoding");
    TransportOutcome outcome;
    HttpTransport::shared().start(request, recordInto(outcome));
    ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_EQ(outcome.body, "{\"ok\":1}");
    EXPECT_EQ(outcome.response->headerField("set-cookie").value_or(""), "a=1; Path=/, b=2; Path=/");

    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].query, "x=1");
    EXPECT_EQ(seen[0].body, std::string("raw\0bytes", 9));
    EXPECT_EQ(seen[0].header("Content-Type"), "binary/octet-stream");
    EXPECT_EQ(seen[0].header("Accept-Encoding"), "gzip,defalte");
    // An Expect header can make a client wait for an interim reply before it sends the body, so
    // the POST must go out without one.
    EXPECT_FALSE(seen[0].hasHeader("Expect"));
}

// The main-loop task that hands a reply to its handler is named by the reply's path, so the
// longest tasks say which reply was slow.
TEST_F(HttpTransportTest, TheReplyTaskIsNamedByItsPathInTheTaskTimes) {
    peer.on("GET", "/slow/answer", peer::HttpReply::json("{}"));
    auto& loop = fd::RunLoop::main();
    // Started before the request, so that the reply task falls within the measured time.
    loop.startTaskTimes();
    TransportOutcome outcome;
    HttpTransport::Handlers handlers = recordInto(outcome);
    // Takes the place of the recording handler and keeps the main loop busy for 20 ms, so that the
    // reply task surely measures at least that long. It still stores the response, since the wait
    // below looks at the outcome.
    handlers.completion = [&outcome](const URLResponse& response, const std::string& body) {
        outcome.response = response;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < until) {}
    };
    HttpTransport::shared().start(URLRequest(url("/slow/answer?ticket=secret")), handlers);
    ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
    // Taken before the next call starts the times afresh.
    const auto longest = loop.longestTasks();
    loop.startTaskTimes();  // nothing kept for the next test
    loop.stopTaskTimes();
    EXPECT_TRUE(std::any_of(longest.begin(), longest.end(), [](const auto& entry) {
        // rfind from position 0 is a prefix test. As " in HttpTransport" must follow the path
        // directly, a name that went on with the query would fail here.
        return entry.ms >= 20 && entry.what.rfind("reply /slow/answer in HttpTransport", 0) == 0;
    })) << fd::TaskTimes::describe(longest);
}

TEST_F(HttpTransportTest, TimeOutFiresOnTheManualClock) {
    peer::HttpReply held = peer::HttpReply::text("late");
    held.hold = true;
    peer.on("GET", "/slow", held);
    URLRequest request(url("/slow"));
    request.timeoutInterval = 30;
    TransportOutcome outcome;
    HttpTransport::shared().start(request, recordInto(outcome));
    // The clock may move only once the peer has the request, so that the time-out meets a request
    // that waits for its reply.
    ASSERT_TRUE(peer.waitForRequests(1));
    // 29.9 seconds stay just below the interval of 30, and the next 0.1 reaches it. The error is
    // checked without pumping the loop, so the time-out has to run inside advance().
    clock->advance(29.9);
    EXPECT_FALSE(outcome.done());
    clock->advance(0.1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->cause, HttpFailureCause::Timeout);
    EXPECT_EQ(outcome.error->code, kHttpErrorTimedOut);
    // The reply that comes after the time-out reaches nobody.
    peer.releaseHeld();
    // The condition is never true, so the loop is pumped up to the 0.2 limit and a late reply
    // would have its chance to show up.
    runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(outcome.response);
}

TEST_F(HttpTransportTest, FailuresCarryTheirCause) {
    TransportOutcome refused;
    HttpTransport::shared().start(URLRequest("http://127.0.0.1:1/nothing"), recordInto(refused));
    ASSERT_TRUE(runUntil([&] { return refused.done(); }));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->cause, HttpFailureCause::Network);
    EXPECT_EQ(refused.error->code, kHttpErrorCannotConnectToHost);

    // With the network reported as down, the start must fail without asking the peer.
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::NotReachable);
    TransportOutcome offline;
    HttpTransport::shared().start(URLRequest(url("/any")), recordInto(offline));
    ASSERT_TRUE(runUntil([&] { return offline.done(); }));
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->code, kHttpErrorNotConnectedToInternet);
    // Put back before the next start, which has to reach the peer again.
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    // Neither the refused nor the offline request came here: the first went to another port, the
    // second was never sent.
    EXPECT_EQ(peer.requestCount(), 0u);

    peer::HttpReply dropped;
    // Here the peer is reached and then drops the connection, which has a code of its own,
    // distinct from the refused connection above.
    dropped.dropConnection = true;
    peer.on("GET", "/drop", dropped);
    TransportOutcome lost;
    HttpTransport::shared().start(URLRequest(url("/drop")), recordInto(lost));
    ASSERT_TRUE(runUntil([&] { return lost.done(); }));
    ASSERT_TRUE(lost.error);
    EXPECT_EQ(lost.error->code, kHttpErrorConnectionLost);
}

// A body above the limit is a clear failure, whether its length is declared or only found
// while a compressed body unpacks; a body of exactly the limit passes.
TEST_F(HttpTransportTest, ReplyBodyAboveTheLimitFails) {
    auto& transport = HttpTransport::shared();
    // 32 shifted left by 20 bits is 33554432, the number that the error text has to name further
    // down.
    ASSERT_EQ(transport.maxReplyBytes(), size_t(32) << 20);
    // Starts a GET and returns only after its end, because the handlers write into a local
    // outcome. The wait gets a limit of 60 for the large bodies. It uses EXPECT_TRUE since a
    // failing ASSERT would return no value from a lambda that has to return one.
    auto fetch = [&](const std::string& path) {
        TransportOutcome outcome;
        transport.start(URLRequest(url(path)), recordInto(outcome));
        EXPECT_TRUE(runUntil([&] { return outcome.done(); }, 60));
        return outcome;
    };
    peer.on("GET", "/limit", peer::HttpReply::text(std::string(size_t(32) << 20, 'x')));
    // One byte more than the body above, so the two replies pin down the exact boundary.
    peer.on("GET", "/above", peer::HttpReply::text(std::string((size_t(32) << 20) + 1, 'x')));
    TransportOutcome limit = fetch("/limit");
    ASSERT_TRUE(limit.response);
    EXPECT_EQ(limit.body.size(), size_t(32) << 20);
    TransportOutcome above = fetch("/above");
    ASSERT_TRUE(above.error);
    EXPECT_EQ(above.error->code, kHttpErrorDataLengthExceedsMaximum);
    EXPECT_EQ(above.error->cause, HttpFailureCause::UnreadableReply);
    EXPECT_NE(above.error->description.find("larger than 33554432 bytes"), std::string::npos);

    // A small limit shows that the unpacked size counts: 1001 equal letters pack into far fewer
    // than 1000 bytes, yet that reply has to fail. The 1000-letter body still passes.
    transport.setMaxReplyBytes(1000);
    for (size_t size : {size_t(1000), size_t(1001), size_t(1'000'000)}) {
        SCOPED_TRACE(size);
        peer::HttpReply packed = peer::HttpReply::text(std::string(size, 'z'));
        packed.gzip = true;
        peer.on("GET", "/packed", packed);
        TransportOutcome outcome = fetch("/packed");
        EXPECT_EQ(bool(outcome.response), size <= 1000);
        if (outcome.error) {
            EXPECT_EQ(outcome.error->code, kHttpErrorDataLengthExceedsMaximum);
        }
    }
    // The cases below need the default again: with 1000 still set, the 2000-byte body would fail
    // even for a request that allows 2000.
    transport.setMaxReplyBytes(HttpTransport::kDefaultMaxReplyBytes);

    // A request's own limit holds below the transport's, never above it.
    peer.on("GET", "/own", peer::HttpReply::text(std::string(2000, 'y')));
    // The body has 2000 bytes, so an own limit of 1999 fails it and 2000 lets it through. An own
    // limit of 0 sets none, which leaves the transport's. The first pair spells out its type
    // because the braced list takes its element type from it.
    for (auto [own, passes] : {std::pair<size_t, bool>{1999, false}, {2000, true}, {0, true}}) {
        SCOPED_TRACE(own);
        URLRequest request(url("/own"));
        request.maxReplyBytes = own;
        TransportOutcome outcome;
        transport.start(request, recordInto(outcome));
        ASSERT_TRUE(runUntil([&] { return outcome.done(); }, 60));
        EXPECT_EQ(bool(outcome.response), passes);
        if (outcome.error) {
            EXPECT_EQ(outcome.error->code, kHttpErrorDataLengthExceedsMaximum);
        }
    }
    transport.setMaxReplyBytes(1000);
    URLRequest raised(url("/own"));
    // The smaller of the two limits counts: 5000 here against 1000 in the transport gives 1000, so
    // the 2000-byte body fails.
    raised.maxReplyBytes = 5000;
    TransportOutcome capped;
    transport.start(raised, recordInto(capped));
    ASSERT_TRUE(runUntil([&] { return capped.done(); }, 60));
    EXPECT_TRUE(capped.error);
    transport.setMaxReplyBytes(HttpTransport::kDefaultMaxReplyBytes);
}

TEST_F(HttpTransportTest, CancelEndsWithCancelledFailureOnce) {
    peer::HttpReply held = peer::HttpReply::text("late");
    held.hold = true;
    peer.on("GET", "/slow", held);
    TransportOutcome outcome;
    int calls = 0;
    auto handlers = recordInto(outcome);
    // Copied out first and captured by value: a wrapper that called handlers.failure itself would
    // end up calling itself without end.
    auto failure = handlers.failure;
    handlers.failure = [&, failure](const HttpError& e) { ++calls; failure(e); };
    auto id = HttpTransport::shared().start(URLRequest(url("/slow")), handlers);
    // Makes sure that the cancel meets a request that the peer already holds.
    ASSERT_TRUE(peer.waitForRequests(1));
    HttpTransport::shared().cancel(id);
    // Cancelling the same id again must not lead to a second failure.
    HttpTransport::shared().cancel(id);
    ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
    // Pumps on after the first failure, so that a second one would still be counted.
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outcome.error->cause, HttpFailureCause::Cancelled);
    EXPECT_FALSE(HttpTransport::shared().isRunning(id));
}

// The loop's reset drops the posted ends and the time-out timers of the requests still open: they
// end with it, their handlers never run, and the transport serves the next request as before.
TEST_F(HttpTransportTest, ALoopResetEndsTheRequestsItLeavesOpen) {
    peer::HttpReply held = peer::HttpReply::text("late");
    held.hold = true;
    peer.on("GET", "/held", held);
    peer.on("GET", "/after", peer::HttpReply::text("after"));
    // One row for each state in which a reset can find an open request: waiting at the peer, with
    // its cancelled end posted, or with its offline failure posted.
    const struct {
        const char* name;
        bool offline;  // its failure is posted at once
        bool cancel;   // cancelled: its failure is posted
    } cases[] = {{"waiting for its reply", false, false}, {"cancelled", false, true}, {"offline", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.clearRequests();
        fd::Reachability::setNetworkStatus(c.offline ? fd::NetworkStatus::NotReachable
                                                     : fd::NetworkStatus::ReachableViaWiFi);
        int handled = 0;
        HttpTransport::Handlers handlers;
        handlers.completion = [&](const URLResponse&, const std::string&) { ++handled; };
        handlers.failure = [&](const HttpError&) { ++handled; };
        const auto id = HttpTransport::shared().start(URLRequest(url("/held")), handlers);
        // An offline request never reaches the peer, so waiting for it there would fail the test.
        if (!c.offline) ASSERT_TRUE(peer.waitForRequests(1));
        if (c.cancel) HttpTransport::shared().cancel(id);
        // A posted failure does not end the request yet: it counts as running until the loop runs
        // that task.
        EXPECT_EQ(HttpTransport::shared().runningCount(), 1u);

        fd::RunLoop::main().resetForTesting();
        EXPECT_EQ(HttpTransport::shared().runningCount(), 0u);
        EXPECT_FALSE(HttpTransport::shared().isRunning(id));
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        // Let go only after the reset, so that where the peer holds a reply, it comes in for a
        // request that is already over.
        peer.releaseHeld();
        TransportOutcome after;
        HttpTransport::shared().start(URLRequest(url("/after")), recordInto(after));
        ASSERT_TRUE(runUntil([&] { return after.done(); }));
        EXPECT_EQ(after.body, "after");
        // More time for a stray handler call. The handlers refer to locals of this turn, so a
        // later call would also touch variables that no longer exist.
        runUntil([] { return false; }, 0.1);
        EXPECT_EQ(handled, 0);
    }
}

TEST_F(HttpTransportTest, UploadProgressReachesTheMainLoop) {
    peer.on("POST", "/up", peer::HttpReply::text("ok"));
    URLRequest request(url("/up"));
    request.httpMethod = "POST";
    // A body large enough to leave room for more than one progress report; the checks hold for any
    // number of steps.
    request.httpBody = std::string(200000, 'x');
    TransportOutcome outcome;
    auto handlers = recordInto(outcome);
    int64_t lastSoFar = 0, expected = 0, sumOfSteps = 0;
    // step is what was sent since the last report, and soFar is the running total.
    handlers.uploadProgress = [&](int64_t step, int64_t soFar, int64_t total) {
        EXPECT_TRUE(fd::RunLoop::main().isMainThread());
        sumOfSteps += step;
        lastSoFar = soFar;
        expected = total;
    };
    HttpTransport::shared().start(request, handlers);
    ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
    EXPECT_TRUE(outcome.response);
    // The last report must cover the whole body. The sum of the steps must come to the same
    // 200000, so no bytes are counted twice or left out.
    EXPECT_EQ(lastSoFar, 200000);
    EXPECT_EQ(expected, 200000);
    EXPECT_EQ(sumOfSteps, 200000);
}

TEST_F(HttpTransportTest, MultipartBodyCarriesFieldsAndFiles) {
    peer.on("POST", "/multi", peer::HttpReply::text("ok"));
    URLRequest request(url("/multi"));
    request.httpMethod = "POST";
    // A part lists its name, content, file name and content type, and the plain field leaves the
    // last two empty. The picture's length of 6 is given because its third byte is zero: FF, D8,
    // 00, then "jpg".
    request.multipartParts = {{"field", "value", "", ""}, {"picture", std::string("\xff\xd8\x00jpg", 6), "a.jpg", "image/jpeg"}};
    TransportOutcome outcome;
    HttpTransport::shared().start(request, recordInto(outcome));
    ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.response);
    auto seen = peer.requests().at(0);
    // The sender picks the boundary, so only the text before it is fixed. The peer finding both
    // parts below shows that the boundary fits the body.
    EXPECT_EQ(seen.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(seen.parts.size(), 2u);
    EXPECT_EQ(seen.parts[0].name, "field");
    EXPECT_EQ(seen.parts[0].content, "value");
    EXPECT_EQ(seen.parts[1].name, "picture");
    EXPECT_EQ(seen.parts[1].fileName, "a.jpg");
    EXPECT_EQ(seen.parts[1].contentType, "image/jpeg");
    EXPECT_EQ(seen.parts[1].content, std::string("\xff\xd8\x00jpg", 6));
}

// The transport keeps its last starts, from any thread, oldest first: what each sent (the body or
// the form's parts) as a hash, and when it ended once it has.
TEST_F(HttpTransportTest, TheLastStartsAreKeptWithWhatTheySentAndWhenTheyEnded) {
    peer.on("POST", "/kept", peer::HttpReply::text("ok"));
    peer::HttpReply held = peer::HttpReply::text("late");
    held.hold = true;
    peer.on("GET", "/held", held);
    auto post = [this](const std::string& body, std::vector<MultipartPart> parts = {}) {
        URLRequest request(url("/kept"));
        request.httpMethod = "POST";
        request.httpBody = body;
        request.multipartParts = std::move(parts);
        // Held by a shared pointer because the handlers write into it after this lambda has
        // returned; the caller has to keep it until the request ends.
        auto outcome = std::make_shared<TransportOutcome>();
        HttpTransport::shared().start(request, recordInto(*outcome));
        return outcome;
    };
    TransportOutcome waiting;
    // Started first, so it is the oldest of this test's six starts, and it stays open while the
    // five posts end.
    const auto heldId = HttpTransport::shared().start(URLRequest(url("/held")), recordInto(waiting));
    // A braced list is evaluated from left to right, so the starts happen in this order. With the
    // held request at index 0, entries 1 and 2 send the same body, 3 another one, and 4 and 5
    // forms that differ only in their value.
    const std::vector<std::shared_ptr<TransportOutcome>> sent = {
        post("a=1"), post("a=1"), post("a=2"), post("", {{"f", "x", "", ""}}), post("", {{"f", "y", "", ""}})};
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(sent.begin(), sent.end(), [](const auto& o) { return o->done(); });
    }));
    auto kept = HttpTransport::shared().lastStarted();
    ASSERT_GE(kept.size(), 6u);
    // Other tests of the same process may have left starts in the shared transport, so only the
    // last six belong to this test.
    kept.erase(kept.begin(), kept.end() - 6);
    EXPECT_EQ(kept[0].id, heldId);
    EXPECT_EQ(kept[0].method, "GET");
    // 0 stands for a request that has not ended.
    EXPECT_EQ(kept[0].endedAt, 0);
    for (size_t i = 1; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].method, "POST");
        EXPECT_GE(kept[i].endedAt, kept[i].startedAt) << i;
        EXPECT_GT(kept[i].endedAt, 0) << i;
    }
    EXPECT_EQ(kept[1].sent, kept[2].sent);
    EXPECT_NE(kept[2].sent, kept[3].sent);
    EXPECT_NE(kept[4].sent, kept[5].sent);
    HttpTransport::shared().cancel(heldId);
    ASSERT_TRUE(runUntil([&] { return waiting.done(); }));
    // The list is read again because kept was copied before the cancel. Nothing was started in
    // between, so the held request is still sixth from the end.
    EXPECT_GT(HttpTransport::shared().lastStarted().at(HttpTransport::shared().lastStarted().size() - 6).endedAt, 0);

    // Started on another thread, past what is kept: only the newest stay. (Port 1 refuses them.)
    std::vector<std::shared_ptr<TransportOutcome>> many(HttpTransport::kStartsKept + 20);
    for (auto& o : many) o = std::make_shared<TransportOutcome>();
    std::vector<HttpTransport::TaskId> ids;
    // Joined at once, so that ids is complete and no longer written to when this thread reads it.
    std::thread([&] {
        for (auto& o : many) ids.push_back(HttpTransport::shared().start(URLRequest("http://127.0.0.1:1/x"), recordInto(*o)));
    }).join();
    kept = HttpTransport::shared().lastStarted();
    ASSERT_EQ(kept.size(), HttpTransport::kStartsKept);
    // ids holds 20 more entries than are kept, so entry i must be ids[20 + i]: the first 20 have
    // dropped out and the order of the starts remains.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].id, ids[ids.size() - kept.size() + i]) << i;
    // The handlers write into outcomes that this test owns, so it stays until the last request has
    // ended.
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(many.begin(), many.end(), [](const auto& o) { return o->done(); });
    }));
}

// Works without the fixture, with a TLS peer of its own, and so resets the main loop itself.
TEST(HttpTransportTls, VerifiesCertificatesAgainstTheConfiguredAuthority) {
    fd::RunLoop::main().resetForTesting();
    auto certs = peer::TestCertificates::create(NetTest::tempFolder("tls"));
    ASSERT_TRUE(certs);
    peer::HttpPeer secure(certs->tlsOptions());
    ASSERT_GT(secure.start(), 0);
    secure.on("GET", "/s", peer::HttpReply::text("sealed"));

    // Remembered so that the end of the test can put it back for later users of the shared
    // transport.
    std::string previous = HttpTransport::shared().caFile();
    // The same request is sent twice and only the CA file differs, so the file alone explains why
    // the first fails and the second succeeds.
    HttpTransport::shared().setCAFile("");
    TransportOutcome untrusted;
    HttpTransport::shared().start(URLRequest(secure.baseUrl() + "/s"), recordInto(untrusted));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return untrusted.done(); }));
    ASSERT_TRUE(untrusted.error);
    EXPECT_EQ(untrusted.error->code, kHttpErrorServerCertificateUntrusted);

    HttpTransport::shared().setCAFile(certs->caFile);
    TransportOutcome trusted;
    HttpTransport::shared().start(URLRequest(secure.baseUrl() + "/s"), recordInto(trusted));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return trusted.done(); }));
    EXPECT_EQ(trusted.body, "sealed");

    HttpTransport::shared().setCAFile(previous);
}

}  // namespace

namespace {

// In a child process of its own, whose transport has not opened the HTTP module yet.
TEST_F(HttpTransportTest, WithoutTheHttpModuleARequestFailsWithTheReason) {
    // The threadsafe style starts the test program again for the child. A plain fork would copy
    // this process, where an earlier test may have opened the module.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process id is part of the name, so the child, which runs these lines again, gets a
    // folder other than its parent's.
    const TestFolder emptyFolder("tessel_net_no_modules_" + std::to_string(::getpid()));
    const std::string empty = emptyFolder.string();
    // The child reports in two ways: exit code 0 says that the request failed with the right
    // reason and never reached the peer, and its error output must match "http module".
    EXPECT_EXIT(
        {
            ::setenv("TESSEL_MODULES", empty.c_str(), 1);
            TransportOutcome outcome;
            HttpTransport::shared().start(URLRequest(url("/any")), recordInto(outcome));
            const bool failed = runUntil([&] { return outcome.done(); }) && outcome.error &&
                                outcome.error->description.find("tessel_http.so") != std::string::npos;
            const int code = failed && peer.requestCount() == 0 ? 0 : 1;
            // _Exit skips the removal of the child's own folders (it ran the test from its start).
            std::error_code ec;
            if (!keepTestFiles()) {
                // With an error_code, a failed removal does not throw, so the child still gets to
                // its own exit code.
                std::filesystem::remove_all(home, ec);
                std::filesystem::remove_all(empty, ec);
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "http module");
}

}  // namespace

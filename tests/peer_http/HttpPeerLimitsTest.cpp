#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"
#include "tests/support/LiveHeap.h"
#include "tests/support/OneProcessor.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What a local program can send the peers is bounded: bodies, one by one and together, the time
// a request takes, and the workers slow connections hold.

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

TEST(HttpPeerLimits, ABodyOverTheLimitIsRefusedBeforeItIsRead) {
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/upload", peer::HttpReply::text("ok"));
    const size_t limit = peer::HttpPeer::Options().maxRequestBytes;
    // Well above a 30-second voice at 44,100 Hz, 16 bits, two channels.
    EXPECT_GE(limit, 2 * 5292044u);

    // The declared length is over the limit: answered at once, with no byte of the body sent.
    for (const std::string expect : {"", "Expect: 100-continue\r\n"}) {
        for (const std::string& length :
             std::vector<std::string>{std::to_string(limit + 1), "1073741824", "99999999999999999999999", "-1"}) {
            RawConnection raw(port);
            ASSERT_TRUE(raw.connected());
            ASSERT_TRUE(raw.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" +
                                 expect + "Content-Length: " + length + "\r\n\r\n"));
            const std::string reply = raw.readUntilClosed(fd::scaledTimeout(5));
            EXPECT_EQ(statusLine(reply), "HTTP/1.1 413 Payload Too Large") << expect << length << ": " << reply;
        }
    }
    // Even after part of the body has gone out, the answer reaches the client.
    {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n" +
                             std::string(256 * 1024, 'v')));
        EXPECT_EQ(statusLine(raw.readUntilClosed(fd::scaledTimeout(5))), "HTTP/1.1 413 Payload Too Large");
    }
    EXPECT_TRUE(server.requestsTo("/upload").empty());

    // A body of the limit itself is taken.
    httplib::Client client("127.0.0.1", port);
    auto whole = client.Post("/upload", std::string(limit, 'w'), "application/octet-stream");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    ASSERT_EQ(server.requestsTo("/upload").size(), 1u);
    EXPECT_EQ(server.requestsTo("/upload")[0].body.size(), limit);
}

TEST(HttpPeerLimits, ABodyWithoutADeclaredLengthIsRefusedAsSoonAsItPassesTheLimit) {
    peer::HttpPeer::Options options;
    options.maxRequestBytes = 64 * 1024;
    peer::HttpPeer server(options);
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/upload", peer::HttpReply::text("ok"));
    auto chunkOf = [](const std::string& bytes) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%zx\r\n", bytes.size());
        return std::string(hex) + bytes + "\r\n";
    };
    auto chunk = [&chunkOf](size_t size) { return chunkOf(std::string(size, 'c')); };
    const struct {
        const char* what;
        std::string type;
        std::string first;  // before the chunks of plain bytes
    } bodies[] = {
        {"plain bytes", "application/octet-stream", ""},
        {"a multipart part", "multipart/form-data; boundary=XyZ",
         "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.wav\"\r\n\r\n"},
    };
    for (const auto& body : bodies) {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        std::string request = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + body.type +
                              "\r\nTransfer-Encoding: chunked\r\n\r\n";
        if (!body.first.empty()) request += chunkOf(body.first);
        // Five chunks of 16 KiB pass the limit; the body goes on (no last chunk), yet the answer comes.
        for (int i = 0; i < 5; ++i) request += chunk(16 * 1024);
        ASSERT_TRUE(raw.send(request)) << body.what;
        EXPECT_EQ(statusLine(raw.readUntilClosed(fd::scaledTimeout(5))), "HTTP/1.1 413 Payload Too Large")
            << body.what;
    }
    // Within the limit, a chunked body is taken whole.
    RawConnection raw(port);
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                         chunk(30 * 1024) + chunk(30 * 1024) + "0\r\n\r\n"));
    EXPECT_EQ(statusLine(raw.readUntilClosed(fd::scaledTimeout(5))), "HTTP/1.1 200 OK");
    ASSERT_EQ(server.requestsTo("/upload").size(), 1u);
    EXPECT_EQ(server.requestsTo("/upload")[0].body, std::string(60 * 1024, 'c'));
}

// 200 uploads of nearly the largest size at once, each from a client that reads its answer while
// it sends, and that holds back its last 64 KiB until every upload has been answered or has sent
// the rest: a body admitted keeps the room it needs to end, so as many as the budget holds whole
// are taken and every other one is told 503 at once; a chat picture sent while the budget is
// spoken for goes through. The process grows by far less than 300 MB, and once they are answered
// the peer holds none. Also on one processor, where a body admitted may not yet have had the
// processor to send much when the workers are wanted for the ones to refuse.
TEST(HttpPeerLimits, TwoHundredUploadsAtOnceAreTakenOrRefusedAtOnce) {
    for (const bool oneProcessor : {false, true}) {
        SCOPED_TRACE(oneProcessor ? "on one processor" : "on every processor");
        std::optional<OneProcessor> pinned;
        if (oneProcessor) pinned.emplace();
        // A request's time-out far beyond any wait of the test, however far the time-out factor
        // stretches them, so an answer that waits for it fails the test instead of passing late.
        peer::HttpPeer::Options options;
        options.requestSeconds = std::max(600.0, 4 * fd::scaledTimeout(30));
        peer::HttpPeer server(options);
        const int port = server.start();
        ASSERT_GT(port, 0);
        server.on("POST", "/upload", peer::HttpReply::text("ok"));
        server.on("POST", "/picture", peer::HttpReply::json(R"({"status":0})"));
        // A body's room counts its head too: 4 KiB is ample for it, and leaves the budget full.
        const std::string body(options.maxRequestBytes - 4 * 1024, 'u');
        const size_t rest = 64 * 1024;
        const size_t whole = options.bodyBudgetBytes / options.maxRequestBytes;
        ASSERT_GE(whole, 1u);
        const std::string head = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        std::mutex mutex;
        std::condition_variable changed;
        int refused = 0, waiting = 0, taken = 0;
        std::vector<std::string> wrong;  // what an upload heard that is neither
        double slowestRefusal = 0, slowestTaking = 0;
        bool go = false;
        const auto start = Clock::now();
        const size_t idle = liveHeapBytes();
        LiveHeapPeak peak;
        std::vector<std::thread> uploads;
        for (int i = 0; i < 200; ++i)
            uploads.emplace_back([&] {
                RawConnection raw(port);
                const auto began = Clock::now();
                if (!raw.connected() || !raw.send(head) ||
                    !raw.sendUnlessAnswered(body.data(), body.size() - rest, fd::scaledTimeout(20))) {
                    const std::string status = raw.readLine(fd::scaledTimeout(5));
                    std::lock_guard lock(mutex);
                    if (status == "HTTP/1.1 503 Service Unavailable") ++refused;
                    else wrong.push_back("before its end: " + status);
                    slowestRefusal = std::max(slowestRefusal, secondsSince(began));
                    changed.notify_all();
                    return;
                }
                {
                    std::unique_lock lock(mutex);
                    ++waiting;
                    changed.notify_all();
                    changed.wait(lock, [&] { return go; });
                }
                const auto resumed = Clock::now();
                const bool sent = raw.send(body.data() + body.size() - rest, rest);
                const std::string status = raw.readLine(fd::scaledTimeout(5));
                std::lock_guard lock(mutex);
                if (sent && status == "HTTP/1.1 200 OK") ++taken;
                else wrong.push_back("at its end: " + status);
                slowestTaking = std::max(slowestTaking, secondsSince(resumed));
            });
        {
            std::unique_lock lock(mutex);
            const bool settled = changed.wait_for(lock, std::chrono::duration<double>(fd::scaledTimeout(30)), [&] {
                return refused + waiting + static_cast<int>(wrong.size()) == 200;
            });
            EXPECT_TRUE(settled) << refused << " refused, " << waiting << " waiting";
            EXPECT_GE(static_cast<size_t>(waiting), whole);
        }
        // The room the waiting bodies keep is spoken for; a person's chat picture still goes through.
        EXPECT_GE(server.bodyBytesHeld(), whole * body.size());
        {
            httplib::Client client("127.0.0.1", port);
            const auto seconds = static_cast<time_t>(fd::scaledTimeout(5));
            client.set_connection_timeout(seconds);
            client.set_read_timeout(seconds);
            const auto sending = Clock::now();
            auto picture = client.Post(
                "/picture", httplib::MultipartFormDataItems{{"file", std::string(180 * 1024, 'p'), "picture.jpg", "image/jpeg"}});
            // Not an ASSERT: the uploads waiting on `go` are released and joined below either way.
            EXPECT_TRUE(picture) << httplib::to_string(picture.error());
            if (picture) EXPECT_EQ(picture->status, 200);
            EXPECT_LT(secondsSince(sending), fd::scaledTimeout(5));
        }
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        changed.notify_all();
        for (auto& upload : uploads) upload.join();
        const size_t most = peak.stop();
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
        EXPECT_EQ(taken, waiting);
        EXPECT_EQ(refused + taken, 200);
        EXPECT_GE(static_cast<size_t>(taken), whole);
        // Each was answered at once: refused as its head came, taken as its last byte did.
        EXPECT_LT(slowestRefusal, fd::scaledTimeout(5));
        EXPECT_LT(slowestTaking, fd::scaledTimeout(5));
        EXPECT_LT(secondsSince(start), fd::scaledTimeout(30));
        EXPECT_LT(secondsSince(start), options.requestSeconds / 4);
        EXPECT_LT(most > idle ? most - idle : 0, size_t(300) * 1024 * 1024);
        EXPECT_LE(server.bodyBytesPeak(), options.bodyBudgetBytes + peer::BodyBudget(options.bodyBudgetBytes).smallShare());
        EXPECT_EQ(server.bodyBytesHeld(), 0u);
    }
}

// Four connections declare bodies of nearly the largest size, plain or multipart, which with
// their heads fill the budget, and send them at 20 KiB a second: a login and a company form beside
// them are served at once from the room kept for small requests, and an upload of 2 MiB is told 503 at
// once. At that pace they cannot end within the two minutes a request has, so each loses its
// place (400) well before then and gives its room back: the upload is then taken.
TEST(HttpPeerLimits, SlowLargeDeclarationsLeaveRoomForALogin) {
    const std::string boundary = "XyZ";
    const std::string partHead =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.wav\"\r\n\r\n";
    const struct {
        const char* what;
        std::string type;
        std::string first;  // the body's first bytes, then 'x' for ever
    } bodies[] = {
        {"plain", "application/octet-stream", ""},
        {"multipart", "multipart/form-data; boundary=" + boundary, partHead},
    };
    for (const auto& kind : bodies) {
        peer::HttpPeer::Options options;
        options.requestSeconds = 120;
        peer::HttpPeer server(options);
        const int port = server.start();
        ASSERT_GT(port, 0);
        server.on("POST", "/login", peer::HttpReply::json(R"({"status":0})"));
        server.on("POST", "/upload", peer::HttpReply::text("ok"));
        const size_t declared = options.maxRequestBytes - 4 * 1024;
        std::vector<std::unique_ptr<RawConnection>> slow;
        std::vector<RawConnection*> raw;
        for (int i = 0; i < 4; ++i) {
            slow.push_back(std::make_unique<RawConnection>(port));
            ASSERT_TRUE(slow.back()->connected());
            ASSERT_TRUE(slow.back()->send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + kind.type +
                                          "\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n" + kind.first));
            raw.push_back(slow.back().get());
        }
        Drip drip(raw, 0.05, "", 1024);
        const auto until = Clock::now() + std::chrono::duration<double>(fd::scaledTimeout(5));
        while (server.bodyBytesHeld() < 4 * declared && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(server.bodyBytesHeld(), 4 * declared) << kind.what;

        httplib::Client client("127.0.0.1", port);
        const auto start = Clock::now();
        // A login, and a company form with an introduction of 64 KiB as the company editor sends.
        for (const std::string& fields : {std::string("account=demo&password=demo1234"),
                                          "companyId=1&summary=" + std::string(64 * 1024, 's')}) {
            auto reply = client.Post("/login", fields, "application/x-www-form-urlencoded");
            ASSERT_TRUE(reply) << kind.what << ": " << httplib::to_string(reply.error());
            EXPECT_EQ(reply->status, 200) << kind.what << ": " << reply->body;
        }
        EXPECT_LT(secondsSince(start), fd::scaledTimeout(5)) << kind.what;
        const std::string upload(2 * 1024 * 1024, 'u');
        const httplib::MultipartFormDataItems form{{"file", upload, "a.wav", "audio/wav"}};
        auto send = [&] { return kind.first.empty() ? client.Post("/upload", upload, "application/octet-stream")
                                                    : client.Post("/upload", form); };
        auto busy = send();
        ASSERT_TRUE(busy) << kind.what << ": " << httplib::to_string(busy.error());
        EXPECT_EQ(busy->status, 503) << kind.what;
        EXPECT_LT(secondsSince(start), fd::scaledTimeout(5)) << kind.what;

        for (auto* connection : raw)
            EXPECT_EQ(statusLine(connection->readUntilClosed(fd::scaledTimeout(30))), "HTTP/1.1 400 Bad Request")
                << kind.what;
        // Their pace, not the request's time, ended them.
        EXPECT_LT(secondsSince(start), options.requestSeconds / 2) << kind.what;
        EXPECT_EQ(server.bodyBytesHeld(), 0u) << kind.what;
        auto taken = send();
        ASSERT_TRUE(taken) << kind.what << ": " << httplib::to_string(taken.error());
        EXPECT_EQ(taken->status, 200) << kind.what;
        EXPECT_TRUE(server.requestsTo("/upload").size() == 1) << kind.what;
    }
}

// A head holds at most 32 KiB and 128 header lines, plain or over TLS: past either it is answered
// 431 as soon as it passes, its connection read no further; a head within both is served.
TEST(HttpPeerLimits, AHeadPastItsBoundsIsAnswered431) {
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("GET", "/page", peer::HttpReply::text("ok"));
    auto linesOf = [](size_t count, const std::string& line) {
        std::string lines;
        for (size_t i = 0; i < count; ++i) lines += line;
        return lines;
    };
    const struct {
        const char* what;
        std::string lines;  // after the request line
        const char* status;
    } heads[] = {
        {"20 MiB of short lines", linesOf(20 * 1024 * 1024 / 5, "a:b\r\n"), "HTTP/1.1 431 Request Header Fields Too Large"},
        {"129 lines", linesOf(129, "a:b\r\n") + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
        {"five lines of 7 KiB", linesOf(5, "x-long:" + std::string(7 * 1024, 'v') + "\r\n") + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"128 lines", linesOf(127, "a:b\r\n") + "Host: 127.0.0.1\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    for (const auto& head : heads) {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        const std::string request = "GET /page HTTP/1.1\r\n" + head.lines;
        const bool whole = raw.sendUnlessAnswered(request.data(), request.size(), fd::scaledTimeout(20));
        EXPECT_EQ(raw.readLine(fd::scaledTimeout(5)), head.status) << head.what;
        // The 20 MiB are not read to their end before the answer.
        if (head.lines.size() > 1024 * 1024) EXPECT_FALSE(whole) << head.what;
    }

    auto certs = peer::TestCertificates::create(
        TestFolder::untilExit("peer_http_heads_" + std::to_string(::getpid())).string());
    ASSERT_TRUE(certs);
    peer::HttpPeer secure(certs->tlsOptions());
    const int securePort = secure.start();
    ASSERT_GT(securePort, 0);
    secure.on("GET", "/page", peer::HttpReply::text("ok"));
    for (const auto& [count, status] : std::vector<std::pair<int, int>>{{140, 431}, {100, 200}}) {
        httplib::SSLClient client("localhost", securePort);
        client.set_ca_cert_path(certs->caFile.c_str());
        client.enable_server_certificate_verification(true);
        httplib::Headers headers;
        for (int i = 0; i < count; ++i) headers.emplace("x-field-" + std::to_string(i), "v");
        auto reply = client.Get("/page", headers);
        ASSERT_TRUE(reply) << count << ": " << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, status) << count;
    }
    EXPECT_TRUE(server.requestsTo("/page").size() == 1);
}

// A multipart body of many empty parts costs each part's entry, beside its bytes: it is counted
// against the budget, and refused 503 when the budget has no room for what it costs.
TEST(HttpPeerLimits, EveryMultipartPartIsCounted) {
    std::string body;
    size_t parts = 0;
    while (body.size() < 900 * 1024) {
        body += "--XyZ\r\nContent-Disposition: form-data; name=\"\"\r\n\r\n\r\n";
        ++parts;
    }
    body += "--XyZ--\r\n";
    const std::string request = "POST /form HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
                                "boundary=XyZ\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // What the parts cost beside the body's own bytes.
    const size_t cost = parts * sizeof(peer::HttpFormPart);
    ASSERT_GT(cost, 2 * body.size());
    for (const bool room : {true, false}) {
        peer::HttpPeer::Options options;
        options.maxRequestBytes = 1024 * 1024;
        options.bodyBudgetBytes = room ? 8 * cost : cost;
        peer::HttpPeer server(options);
        const int port = server.start();
        ASSERT_GT(port, 0);
        server.on("POST", "/form", peer::HttpReply::text("ok"));
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        raw.send(request);
        EXPECT_EQ(raw.readLine(fd::scaledTimeout(10)), room ? "HTTP/1.1 200 OK" : "HTTP/1.1 503 Service Unavailable");
        EXPECT_GE(server.bodyBytesPeak(), room ? cost : 0) << room;
        if (room) {
            ASSERT_EQ(server.requestsTo("/form").size(), 1u);
            EXPECT_EQ(server.requestsTo("/form")[0].parts.size(), parts);
        }
    }
}

// 200 requests at once, each with a body of the largest size, of every kind the peers are sent:
// to a method no route takes and on GET (refused before the body is read), and to a route of the
// HTTPS peer (read within the budget). The process grows by far less than 300 MB, and once they
// are answered it holds less than 50 MB more than before.
TEST(HttpPeerLimits, TwoHundredBodiesOfEveryKindLeaveLittleBehind) {
    auto certs = peer::TestCertificates::create(
        TestFolder::untilExit("peer_http_bursts_" + std::to_string(::getpid())).string());
    ASSERT_TRUE(certs);
    const size_t size = peer::HttpPeer::Options().maxRequestBytes - 1024;
    const std::string body(size, 'u');
    const struct {
        const char* method;
        bool tls;
        int status;  // of every request answered
    } bursts[] = {{"PRI", false, 501}, {"GET", false, 413}, {"POST", true, 200}};
    for (const auto& burst : bursts) {
        peer::HttpPeer server(burst.tls ? certs->tlsOptions() : peer::HttpPeer::Options());
        const int port = server.start();
        ASSERT_GT(port, 0);
        server.on("*", "/upload", peer::HttpReply::text("ok"));
        std::atomic<int> answered{0};
        std::atomic<int> wrong{0};
        const size_t idle = liveHeapBytes();
        LiveHeapPeak peak;
        std::vector<std::thread> senders;
        for (int i = 0; i < 200; ++i)
            senders.emplace_back([&] {
                int status = 0;
                if (burst.tls) {
                    httplib::SSLClient client("localhost", port);
                    client.set_ca_cert_path(certs->caFile.c_str());
                    client.enable_server_certificate_verification(true);
                    client.set_read_timeout(static_cast<time_t>(fd::scaledTimeout(30)));
                    auto reply = client.Post(
                        "/upload", body.size(),
                        [&](size_t offset, size_t length, httplib::DataSink& sink) {
                            return sink.write(body.data() + offset, std::min<size_t>(length, 64 * 1024));
                        },
                        "application/octet-stream");
                    if (reply) status = reply->status;
                } else {
                    RawConnection raw(port);
                    if (!raw.connected() || !raw.send(std::string(burst.method) + " /upload HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                      "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"))
                        return;
                    // A refused body may find the connection closed before it is out.
                    raw.send(body.data(), body.size());
                    const std::string reply = raw.readUntilClosed(fd::scaledTimeout(30));
                    if (reply.size() > 12) status = std::atoi(reply.substr(9, 3).c_str());
                }
                // Cut off, over the budget, or (a body being read) cut to make way for the others.
                if (status == 0 || status == 503 || status == 408 || (status == 400 && burst.status == 200)) return;
                ++answered;
                if (status != burst.status) ++wrong;
            });
        for (auto& sender : senders) sender.join();
        const size_t most = peak.stop();
        EXPECT_LT(most > idle ? most - idle : 0, size_t(300) * 1024 * 1024) << burst.method;
        // A refusal is seen; bodies read may all be cut or turned away on a loaded machine, yet
        // some of their bytes came.
        if (burst.status == 200) EXPECT_GT(server.bodyBytesPeak(), 0u) << burst.method;
        else EXPECT_GT(answered.load(), 0) << burst.method;
        EXPECT_EQ(wrong.load(), 0) << burst.method;
        EXPECT_EQ(server.bodyBytesHeld(), 0u) << burst.method;
        const size_t after = liveHeapBytes();
        EXPECT_LT(after > idle ? after - idle : 0, size_t(50) * 1024 * 1024) << burst.method;
        if (!burst.tls) EXPECT_TRUE(server.requestsTo("/upload").empty()) << burst.method;
    }
}

// A head must come within headSeconds, and a body keep a least rate once its grace has passed,
// however long the whole request may take.
TEST(HttpPeerLimits, AHeadAndABodyMustKeepPace) {
    peer::HttpPeer::Options options;
    options.requestSeconds = 600;
    options.headSeconds = 1;
    options.bodyGraceSeconds = 1;
    options.minBytesPerSecond = 1024;
    peer::HttpPeer server(options);
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/upload", peer::HttpReply::text("ok"));
    {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        Drip drip({&raw}, 0.2);
        const auto start = Clock::now();
        const std::string reply = raw.readUntilClosed(fd::scaledTimeout(6));
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 408 Request Timeout") << reply;
        EXPECT_GE(secondsSince(start), 0.9);
    }
    {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n"));
        Drip drip({&raw}, 0.2, "");  // five bytes a second
        const std::string reply = raw.readUntilClosed(fd::scaledTimeout(6));
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request") << reply;
    }
    EXPECT_TRUE(server.requestsTo("/upload").empty());
    // A body that comes at once is taken.
    RawConnection raw(port);
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n" +
                         std::string(100000, 'b')));
    EXPECT_EQ(statusLine(raw.readUntilClosed(fd::scaledTimeout(5))), "HTTP/1.1 200 OK");
}

// 40 connections that send a byte of their head every two seconds (each byte in time for the
// read time-out) do not hold the upload behind them.
TEST(HttpPeerLimits, SlowConnectionsCannotHoldEveryWorker) {
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/upload", peer::HttpReply::json(R"({"respCode":0})"));
    std::vector<std::unique_ptr<RawConnection>> slow;
    std::vector<RawConnection*> raw;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(slow.back()->connected());
        raw.push_back(slow.back().get());
    }
    {
        Drip drip(raw, 2.0);
        httplib::Client client("127.0.0.1", port);
        const auto seconds = static_cast<time_t>(fd::scaledTimeout(4));
        client.set_connection_timeout(seconds);
        client.set_read_timeout(seconds);
        const auto start = Clock::now();
        auto reply = client.Post("/upload?md5=0123456789abcdef0123456789abcdef", std::string(200 * 1024, 'p'),
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << httplib::to_string(reply.error()) << " after " << secondsSince(start) << " s";
        EXPECT_EQ(reply->status, 200);
        EXPECT_LT(secondsSince(start), fd::scaledTimeout(4));

        // Stopping does not wait for them either.
        const auto stopping = Clock::now();
        server.stop();
        EXPECT_LT(secondsSince(stopping), fd::scaledTimeout(3));
    }
}

// Every worker holds a body of under 1 MiB sent at the pace that ends it in time (the small
// share admits many such bodies, more than there are workers): a login beside them still has a
// worker at once, as the slowest of them is cut for it.
TEST(HttpPeerLimits, SmallBodiesAtTheirPaceCannotHoldEveryWorker) {
    peer::HttpPeer::Options options;
    options.maxWorkers = 4;
    options.requestSeconds = 120;  // they could last longer than any wait the test allows
    peer::HttpPeer server(options);
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/login", peer::HttpReply::json(R"({"status":0})"));
    server.on("POST", "/upload", peer::HttpReply::text("ok"));
    // At 25 KiB a second, above the pace a body of 900 KiB needs, each would last 36 s.
    const size_t declared = 900 * 1024;
    std::vector<std::unique_ptr<RawConnection>> paced;
    std::vector<RawConnection*> raw;
    for (size_t i = 0; i < options.maxWorkers; ++i) {
        paced.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(paced.back()->connected());
        ASSERT_TRUE(paced.back()->send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                       "application/octet-stream\r\nContent-Length: " + std::to_string(declared) +
                                       "\r\n\r\n"));
        raw.push_back(paced.back().get());
    }
    Drip drip(raw, 0.05, "", 1280);
    const auto until = Clock::now() + std::chrono::duration<double>(fd::scaledTimeout(5));
    while (server.bodyBytesHeld() < options.maxWorkers * declared && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(server.bodyBytesHeld(), options.maxWorkers * declared);
    // Long enough for their rate to be judged over more than its first second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    httplib::Client client("127.0.0.1", port);
    const auto seconds = static_cast<time_t>(fd::scaledTimeout(5));
    client.set_connection_timeout(seconds);
    client.set_read_timeout(seconds);
    const auto start = Clock::now();
    auto reply = client.Post("/login", "account=demo&password=demo1234", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error()) << " after " << secondsSince(start) << " s";
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(secondsSince(start), fd::scaledTimeout(4));
}

// However slowly its bytes come, a request has a bounded time to arrive, head included: it is
// then answered 408 and closed. Over TLS the handshake counts too.
TEST(HttpPeerLimits, AWholeRequestHasABoundedTime) {
    peer::HttpPeer::Options options;
    options.requestSeconds = 1;
    peer::HttpPeer server(options);
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/upload", peer::HttpReply::text("ok"));
    {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        Drip drip({&raw}, 0.2);
        const auto start = Clock::now();
        const std::string reply = raw.readUntilClosed(fd::scaledTimeout(6));
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 408 Request Timeout") << reply;
        EXPECT_GE(secondsSince(start), 0.9);
    }
    // A head that came in time with a body that trickles.
    {
        RawConnection raw(port);
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n"));
        Drip drip({&raw}, 0.2);
        const std::string reply = raw.readUntilClosed(fd::scaledTimeout(6));
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request") << reply;
    }
    EXPECT_TRUE(server.requestsTo("/upload").empty());

    auto certs = peer::TestCertificates::create(
        TestFolder::untilExit("peer_http_limits_" + std::to_string(::getpid())).string());
    ASSERT_TRUE(certs);
    auto tlsOptions = certs->tlsOptions();
    tlsOptions.requestSeconds = 1;
    peer::HttpPeer secure(tlsOptions);
    const int securePort = secure.start();
    ASSERT_GT(securePort, 0);
    RawConnection raw(securePort);
    ASSERT_TRUE(raw.connected());
    Drip drip({&raw}, 0.2);  // no handshake ever completes
    const auto start = Clock::now();
    raw.readUntilClosed(fd::scaledTimeout(6));
    EXPECT_LT(secondsSince(start), fd::scaledTimeout(5));
    // The peer still serves a proper client.
    secure.on("GET", "/secure", peer::HttpReply::text("sealed"));
    httplib::SSLClient client("localhost", securePort);
    client.set_ca_cert_path(certs->caFile.c_str());
    client.enable_server_certificate_verification(true);
    auto ok = client.Get("/secure");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->body, "sealed");
}

}  // namespace

#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"
#include "tests/support/OneProcessor.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Connections that have sent nothing, or too little, make way for the requests that have come:
// the app's login, chat picture and company photo are served beside hundreds of them.

namespace {

using Clock = std::chrono::steady_clock;

double elapsedSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The peer waits on slow clients far longer than the test runs, so only making way serves the app.
peer::HttpPeer::Options patient(peer::HttpPeer::Options options) {
    options.requestSeconds = 600;
    options.headSeconds = 600;
    options.bodyGraceSeconds = 600;
    return options;
}

// The app's requests: a login, a chat picture and a company photo, each answered 200 within 5 s.
template <typename Client>
void expectTheAppServed(Client& client, const std::string& what) {
    const auto seconds = static_cast<time_t>(fd::scaledTimeout(5));
    client.set_connection_timeout(seconds);
    client.set_read_timeout(seconds);
    client.set_write_timeout(seconds);
    const std::string picture(180 * 1024, 'p');
    const httplib::MultipartFormDataItems chatPicture{{"file", picture, "picture.jpg", "image/jpeg"}};
    const httplib::MultipartFormDataItems companyPhoto{{"photo", picture + picture, "photo.jpg", "image/jpeg"},
                                                       {"companyId", "1", "", ""}};
    for (int round = 0; round < 4; ++round) {
        const struct {
            const char* name;
            std::function<httplib::Result()> send;
        } requests[] = {
            {"login", [&] { return client.Post("/login", "account=demo&password=demo1234", "application/x-www-form-urlencoded"); }},
            {"chat picture", [&] { return client.Post("/picture", chatPicture); }},
            {"company photo", [&] { return client.Post("/photo", companyPhoto); }},
        };
        for (const auto& request : requests) {
            const auto start = Clock::now();
            auto reply = request.send();
            ASSERT_TRUE(reply) << what << ", " << request.name << ": " << httplib::to_string(reply.error()) << " after "
                               << elapsedSince(start) << " s";
            EXPECT_EQ(reply->status, 200) << what << ", " << request.name;
            EXPECT_LT(elapsedSince(start), fd::scaledTimeout(5)) << what << ", " << request.name;
        }
    }
}

void routeTheApp(peer::HttpPeer& server) {
    for (const char* path : {"/login", "/picture", "/photo"}) server.on("POST", path, peer::HttpReply::json(R"({"status":0})"));
}

std::vector<std::unique_ptr<RawConnection>> openConnections(int port, int count) {
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(port));
        if (!connections.back()->connected()) ADD_FAILURE() << "connection " << i;
    }
    return connections;
}

TEST(HttpPeerFairness, SevenHundredIdleConnectionsMakeWayForTheApp) {
    auto certs = peer::TestCertificates::create(
        TestFolder::untilExit("peer_http_fairness_" + std::to_string(::getpid())).string());
    ASSERT_TRUE(certs);
    for (const bool tls : {false, true}) {
        peer::HttpPeer server(patient(tls ? certs->tlsOptions() : peer::HttpPeer::Options()));
        const int port = server.start();
        ASSERT_GT(port, 0);
        routeTheApp(server);
        const auto idle = openConnections(port, 700);
        if (tls) {
            httplib::SSLClient client("localhost", port);
            client.set_ca_cert_path(certs->caFile.c_str());
            client.enable_server_certificate_verification(true);
            expectTheAppServed(client, "https");
        } else {
            httplib::Client client("127.0.0.1", port);
            expectTheAppServed(client, "http");
        }
    }
}

// Also on one processor, where the connections handed over outrun the workers taking them: room
// that could not be made at once is made as soon as a taken connection waits on its client.
TEST(HttpPeerFairness, FourHundredDrippingBodiesMakeWayForTheApp) {
    for (const bool oneProcessor : {false, true}) {
        SCOPED_TRACE(oneProcessor ? "on one processor" : "on every processor");
        std::optional<OneProcessor> pinned;
        if (oneProcessor) pinned.emplace();
        peer::HttpPeer server(patient({}));
        const int port = server.start();
        ASSERT_GT(port, 0);
        routeTheApp(server);
        server.on("POST", "/upload", peer::HttpReply::text("ok"));
        auto dripping = openConnections(port, 400);
        std::vector<RawConnection*> raw;
        for (auto& connection : dripping) {
            connection->send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n");
            raw.push_back(connection.get());
        }
        Drip drip(raw, 0.2, "");
        httplib::Client client("127.0.0.1", port);
        expectTheAppServed(client, "http");
        EXPECT_TRUE(server.requestsTo("/upload").empty());
    }
}

}  // namespace

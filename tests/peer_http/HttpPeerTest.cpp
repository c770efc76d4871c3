/*
 * Runs HttpPeer servers on loopback ports, sends them requests with cpp-httplib clients, and
 * checks two sides of each exchange: what the client got back and what the peer recorded or
 * reported. Tests build their own peers, so routes, records and ports are not shared between them.
 * The usual path is to start the peer, script replies for a method and path, send requests, then
 * read the record back in arrival order. The rest covers bounds on that record, port conflicts,
 * gzip, held and dropped replies, HTTPS, the default replies, and a text-only mode that refuses
 * bad text before a handler sees it.
 */
#include <httplib.h>

#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>

namespace {

std::string tempFolder(const std::string& name) {
    // The process id in the name keeps two runs of these tests at the same time out of each
    // other's folder.
    return TestFolder::untilExit("peer_http_" + name + "_" + std::to_string(::getpid())).string();
}

TEST(HttpPeer, RecordsRequestsAndAnswersScriptedRepliesInOrder) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    server.on("GET", "/list", peer::HttpReply::json("{\"a\":1}"));
    // The one-shot reply is used before the standing one, although it was added later. The first
    // GET gets 201 "first", and with the queue then empty the second falls back to the standing
    // JSON with 200.
    server.enqueue("GET", "/list", peer::HttpReply::text("first", "text/plain", 201));
    server.on("POST", "/form", peer::HttpReply::text("ok"));

    httplib::Client client("127.0.0.1", port);
    // The value of y holds an escaped "&". Pairs must be split before they are decoded: decoding
    // first would turn "y=a%26b" into "y=a&b" and give three pairs instead of two.
    auto first = client.Get("/list?x=%E4%B8%AD&y=a%26b", {{"X-Test", "1"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 201);
    EXPECT_EQ(first->body, "first");
    auto second = client.Get("/list");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(second->body, "{\"a\":1}");
    auto posted = client.Post("/form", "k=v&w=%26", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    auto missing = client.Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    auto seen = server.requests();
    // The request answered 404 is recorded as well: two to /list, the POST and /nothing make four.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/list");
    // The record keeps the query as it was sent; only queryPairs() decodes it.
    EXPECT_EQ(seen[0].query, "x=%E4%B8%AD&y=a%26b");
    // Sent as "X-Test" and found as "x-test", so the lookup must ignore case, as HTTP header names
    // do.
    EXPECT_EQ(seen[0].header("x-test"), "1");
    auto pairs = seen[0].queryPairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].second, "中");
    EXPECT_EQ(pairs[1].second, "a&b");
    EXPECT_EQ(seen[2].body, "k=v&w=%26");
    auto form = seen[2].formPairs();
    ASSERT_EQ(form.size(), 2u);
    EXPECT_EQ(form[1], std::make_pair(std::string("w"), std::string("&")));
    EXPECT_EQ(server.requestsTo("/list").size(), 2u);
}

// Uploads send a file's bytes under the form type: the peer takes such bodies whole, as it
// takes any other body, and still reads multipart parts.
// A route given a second standing handler is kept as a double route naming both installers (the
// later answers); one given through replace(), or a one-shot reply, is no double route, but a
// standing route replace() gives another handler is kept as replaced. "*" overlaps every method
// of its path.
TEST(HttpPeer, KeepsEachRouteInstalledTwiceWithBothInstallers) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    // The name given here goes with the routes installed after it, until the next installingAs()
    // call.
    server.installingAs("First");
    server.on("POST", "/a", peer::HttpReply::text("first"));
    server.on("GET", "/b", peer::HttpReply::text("b"));
    server.on("GET", "/c", peer::HttpReply::text("c"));
    server.installingAs("Second");
    server.on("POST", "/a", peer::HttpReply::text("second"));
    server.on("POST", "/b", peer::HttpReply::text("b by post"));  // another method: its own route
    // Overlaps First's GET /c, so it counts as a double route and is listed under the later
    // route's method, as "* /c".
    server.on("*", "/c", peer::HttpReply::text("c for any"));
    server.replace("GET", "/b", peer::HttpReply::text("b replaced"));
    // Nothing stood at /d before, so this replace() appears in neither list.
    server.replace("GET", "/d", peer::HttpReply::text("d, a route of its own"));
    server.enqueue("GET", "/b", peer::HttpReply::text("once"));
    // Over a standing "*" route of the path, and "*" over a method's.
    server.installingAs("First");
    server.on("*", "/e", peer::HttpReply::text("e for any"));
    server.on("GET", "/f", peer::HttpReply::text("f"));
    server.installingAs("Second");
    server.replace("POST", "/e", peer::HttpReply::text("e by post"));
    server.replace("*", "/f", peer::HttpReply::text("f for any"));
    EXPECT_EQ(server.doubleRoutes(), (std::vector<std::string>{"POST /a: First and Second", "* /c: First and Second"}));
    EXPECT_EQ(server.replacedRoutes(),
              (std::vector<std::string>{"GET /b: First replaced by Second", "POST /e: First replaced by Second",
                                        "* /f: First replaced by Second"}));

    httplib::Client client("127.0.0.1", port);
    auto a = client.Post("/a", "", "text/plain");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->body, "second");
    // The one-shot reply is spent first; the next GET of /b reaches the route that replace() left
    // standing.
    auto once = client.Get("/b");
    ASSERT_TRUE(once);
    EXPECT_EQ(once->body, "once");
    auto b = client.Get("/b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->body, "b replaced");
    // Clearing the routes also empties both lists, so routes installed afterwards are not compared
    // with the old ones.
    server.clearRoutes();
    EXPECT_TRUE(server.doubleRoutes().empty());
    EXPECT_TRUE(server.replacedRoutes().empty());
}

// Form-encoded bodies need their own test because cpp-httplib limits that content type to 8192
// bytes by default, far below its limit for other bodies. Both the 3 MB file and the
// 9000-character form name are past it, so they arrive only if the peer reads such bodies by
// another way.
TEST(HttpPeer, TakesLargeFormBodiesAndMultipartPartsWhole) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    server.on("POST", "/upload", peer::HttpReply::text("ok"));
    server.on("PUT", "/upload", peer::HttpReply::text("ok"));
    httplib::Client client("127.0.0.1", port);
    std::string file(3 * 1024 * 1024 + 17, '\0');
    // Since 7 is odd, i * 7 + 3 modulo 256 runs through all 256 byte values before repeating: 3,
    // 10, 17 and so on. The body therefore holds NUL, "&", "=" and "%", which would show up as a
    // difference if it were parsed as a form or cut at a NUL.
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 + 3);
    // The second type carries a charset parameter, so a peer that compared the whole header value
    // would treat the two differently.
    for (const char* type : {"application/x-www-form-urlencoded", "application/x-www-form-urlencoded; charset=utf-8"}) {
        auto posted = client.Post("/upload?len=" + std::to_string(file.size()), file, type);
        ASSERT_TRUE(posted) << type;
        EXPECT_EQ(posted->status, 200) << type;
    }
    auto put = client.Put("/upload", std::string(9000, 'k') + "=v", "application/x-www-form-urlencoded");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    auto empty = client.Post("/upload", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    // The explicit length 6 is needed because the third byte is NUL; without it the string would
    // end after two bytes. An empty file name makes the first item a plain field.
    httplib::MultipartFormDataItems items = {{"field", "value", "", ""},
                                             {"picture", std::string("\xff\xd8\x00jpg", 6), "a.jpg", "image/jpeg"}};
    auto multipart = client.Post("/upload", items);
    ASSERT_TRUE(multipart);
    EXPECT_EQ(multipart->status, 200);

    auto seen = server.requestsTo("/upload");
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].body, file);
    EXPECT_EQ(seen[1].body, file);
    EXPECT_EQ(seen[2].formPairs().at(0).first, std::string(9000, 'k'));
    EXPECT_TRUE(seen[3].body.empty());
    // A multipart request leaves the body empty; its content is found in parts, in the order sent.
    EXPECT_TRUE(seen[4].body.empty());
    ASSERT_EQ(seen[4].parts.size(), 2u);
    EXPECT_EQ(seen[4].parts[0].name, "field");
    EXPECT_EQ(seen[4].parts[0].content, "value");
    EXPECT_EQ(seen[4].parts[1].fileName, "a.jpg");
    EXPECT_EQ(seen[4].parts[1].contentType, "image/jpeg");
    EXPECT_EQ(seen[4].parts[1].content, std::string("\xff\xd8\x00jpg", 6));
}

// A second server on a taken port fails, HTTP and HTTPS alike, and the first keeps serving.
// The peer runs inside the app: its record keeps the newest requests only, by count and by
// size, so what a local program sends cannot grow it without end.
TEST(HttpPeer, RecordKeepsTheNewestRequestsWithinItsBounds) {
    // Bounds far below the defaults, so the test sends a few requests and bytes past them.
    peer::HttpPeer::Options bounds;
    bounds.recordedRequests = 64;
    bounds.recordedBytes = 1024 * 1024;
    peer::HttpPeer server(bounds);
    int port = server.start();
    ASSERT_GT(port, 0);
    server.on("*", "/r", peer::HttpReply::text("ok"));
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // 64 + 10 = 74 requests, n=0 to n=73. The ten oldest are dropped, so the record runs from n=10
    // to n=73.
    const size_t total = bounds.recordedRequests + 10;
    for (size_t i = 0; i < total; ++i) ASSERT_TRUE(client.Get("/r?n=" + std::to_string(i)));
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), bounds.recordedRequests);
    EXPECT_EQ(seen.front().query, "n=10");
    EXPECT_EQ(seen.back().query, "n=" + std::to_string(total - 1));

    // Bodies count too: the largest push out the older ones.
    server.clearRequests();
    const std::string big(128 * 1024, 'b');
    // 1 MiB / 128 KiB = 8 bodies, which alone fill the bound exactly. Ten are sent, n=0 to n=9.
    const size_t fit = bounds.recordedBytes / big.size();
    for (size_t i = 0; i < fit + 2; ++i)
        ASSERT_TRUE(client.Post("/r?n=" + std::to_string(i), big, "application/octet-stream"));
    seen = server.requests();
    // Fewer than 8 may remain, because a record costs more than its body: the path, query and
    // headers take room too. At least 7 must remain, so the peer does not drop more than it has
    // to.
    EXPECT_LT(seen.size(), fit);
    EXPECT_GE(seen.size(), fit - 1);
    EXPECT_EQ(seen.back().query, "n=" + std::to_string(fit + 1));
}

// cpp-httplib's default socket options can let two servers bind one port where the system supports
// it, and connections would then be spread over both. The peer must refuse instead, with start()
// returning -1.
TEST(HttpPeer, ATakenPortIsNotShared) {
    peer::HttpPeer first;
    const int port = first.start();
    ASSERT_GT(port, 0);
    first.on("GET", "/who", peer::HttpReply::text("first"));
    peer::HttpPeer second;
    EXPECT_EQ(second.start(port), -1);
    const std::string folder = tempFolder("taken");
    auto files = peer::TestCertificates::create(folder);
    ASSERT_TRUE(files);
    peer::HttpPeer secure(files->tlsOptions());
    EXPECT_EQ(secure.start(port), -1);
    // A new client each time means a new connection each time. If the port were shared, some of
    // the eight would probably reach a peer that has no /who route and fail the body check.
    for (int i = 0; i < 8; ++i) {
        httplib::Client client("127.0.0.1", port);
        auto reply = client.Get("/who");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, "first");
    }
    first.stop();
    // The same object whose start() failed above is started again, so a failed start must leave
    // the peer able to start later.
    EXPECT_EQ(second.start(port), port);  // free again once the first is gone
}

TEST(HttpPeer, GzipRepliesAreCompressedOnceEach) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    // One connection, so one server thread compresses both: the second reply owes nothing to the first.
    const std::string bodies[] = {"{\"zipped\":\"" + std::string(100000, 'x') + "\"}", "{\"zipped\":true}"};
    for (const auto& body : bodies) {
        peer::HttpReply packed = peer::HttpReply::json(body);
        packed.gzip = true;
        server.enqueue("GET", "/zip", packed);
    }
    httplib::Client client("127.0.0.1", port);
    // Without keep-alive each request would open its own connection, and the second reply might be
    // compressed by another thread.
    client.set_keep_alive(true);
    // The client unpacks the body but leaves the Content-Encoding header, so both can be checked.
    // A body compressed twice would still be gzip data after one unpacking and would not match.
    client.set_decompress(true);
    for (const auto& body : bodies) {
        auto result = client.Get("/zip", {{"Accept-Encoding", "gzip"}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->get_header_value("Content-Encoding"), "gzip");
        EXPECT_EQ(result->body, body);
    }
}

TEST(HttpPeer, HeldReplyWaitsForRelease) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    peer::HttpReply held = peer::HttpReply::text("late");
    held.hold = true;
    server.on("GET", "/slow", held);

    std::string body;
    // The request blocks until the reply is released, so it needs a thread of its own.
    std::thread client([&] {
        httplib::Client c("127.0.0.1", port);
        if (auto result = c.Get("/slow")) body = result->body;
    });
    // Waits until the request has reached the peer, so that the release comes after it and not
    // before there is anything to release.
    ASSERT_TRUE(server.waitForRequests(1));
    server.releaseHeld();
    // The client thread writes body without a lock; joining it first is what makes the read below
    // well defined.
    client.join();
    EXPECT_EQ(body, "late");
}

TEST(HttpPeer, DroppedConnectionGivesNoReply) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    peer::HttpReply dropped = peer::HttpReply::text("never");
    dropped.dropConnection = true;
    server.on("*", "/drop", dropped);
    httplib::Client client("127.0.0.1", port);
    auto result = client.Get("/drop");
    // Passes for a failed request and also for a response other than the scripted one; what
    // matters is that the scripted reply does not get through.
    EXPECT_FALSE(result && result->status == 200 && result->body == "never");
}

TEST(HttpPeer, ServesHttpsWithTheTestAuthority) {
    auto certs = peer::TestCertificates::create(tempFolder("tls"));
    ASSERT_TRUE(certs);
    peer::HttpPeer server(certs->tlsOptions());
    int port = server.start();
    ASSERT_GT(port, 0);
    server.on("GET", "/secure", peer::HttpReply::text("sealed"));

    httplib::SSLClient trusting("localhost", port);
    trusting.set_ca_cert_path(certs->caFile.c_str());
    trusting.enable_server_certificate_verification(true);
    auto ok = trusting.Get("/secure");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->body, "sealed");

    // The same check without the test authority's file: the certificate's issuer is unknown to
    // this client, so the request fails and the result is false.
    httplib::SSLClient stranger("localhost", port);
    stranger.enable_server_certificate_verification(true);
    EXPECT_FALSE(stranger.Get("/secure"));
}

}  // namespace

#include "peers/http/defaults/DefaultReplies.h"

namespace {

TEST(HttpPeer, DefaultRepliesForTheApp) {
    peer::HttpPeer server;
    int port = server.start();
    ASSERT_GT(port, 0);
    peer::installDefaultReplies(server);
    httplib::Client client("127.0.0.1", port);
    auto city = client.Get("/api/map/zbForTess/116.400000/39.900000/");
    ASSERT_TRUE(city);
    EXPECT_EQ(city->status, 200);
    EXPECT_NE(city->body.find("北京"), std::string::npos);
    // Uploads are kept and served back (tests/peer_http/PictureStoreTest has the rest).
    auto atRoot = client.Post("/", {{"Pic-Path", "/userauth/pp/"}}, "jpeg", "application/octet-stream");
    ASSERT_TRUE(atRoot);
    ASSERT_EQ(atRoot->status, 200);
    // The upload's reply body is the stored picture's name; joined to the Pic-Path folder it gives
    // the path to fetch it from.
    auto kept = client.Get("/userauth/pp/" + atRoot->body);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, "jpeg");
    auto unknown = client.Get("/somewhere");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // A scripted reply wins over the defaults.
    server.on("GET", "/api/map/zbForTess/1.000000/2.000000/", peer::HttpReply::json("{}"));
    EXPECT_EQ(client.Get("/api/map/zbForTess/1.000000/2.000000/")->body, "{}");
}

}  // namespace

namespace {

// A text-only peer hands its handlers UTF-8 text alone: a query, a form body, a body or a
// multipart field that is not UTF-8, or holds a control character (NUL, escape, DEL, C1, a
// direction override) is answered 400 naming where, and the handler never runs; a file part, a
// route that takes bytes, Chinese text, tabs and line breaks reach it.
TEST(HttpPeer, ATextOnlyPeerRefusesTextThatIsNotUtf8BeforeItsHandlers) {
    peer::HttpPeer::Options options;
    options.textOnly = true;
    peer::HttpPeer server(options);
    const int port = server.start();
    ASSERT_GT(port, 0);
    // Atomic because handlers run on the server's threads while the test reads the count.
    std::atomic<int> handled{0};
    for (const char* path : {"/keep", "/upload"})
        server.onHandler("*", path, [&handled](const peer::HttpExchange&) {
            ++handled;
            return peer::HttpReply::text("kept");
        });
    // Exempts the body of this route only. The query of an upload is still checked, as the case
    // with "name=%FF" shows.
    server.takesBytes("POST", "/upload");
    httplib::Client client("127.0.0.1", port);
    // The literal is split because "e" is a hex digit: written together, "\xfeen" would read it as
    // part of the escape.
    const std::string notUtf8 = "ok\xff\xfe" "end";
    const std::string form = "application/x-www-form-urlencoded";
    // Each case holds a request to send later, the status and a piece of the reply; for accepted
    // text that piece is the handler's own "kept". Percent escapes are judged after decoding,
    // since "x%FF" is plain ASCII as sent. %C0%AF is an overlong form of "/" and %ED%A0%80 encodes
    // the surrogate U+D800; UTF-8 forbids both, although they have the shape of multi-byte
    // sequences.
    const struct {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
        const char* reason;  // a piece of the reply's body
    } cases[] = {
        {"a query value", [&] { return client.Get("/keep?content=ok%FF%FEend"); }, 400,
         "the query's \"content\" is not UTF-8 text"},
        {"a query name", [&] { return client.Get("/keep?ok%C0%AF=1"); }, 400, "a name in the query is not UTF-8"},
        {"a surrogate", [&] { return client.Get("/keep?word=%ED%A0%80"); }, 400, "\"word\" is not UTF-8"},
        {"a form value", [&] { return client.Post("/keep", "name=a&company=x%FF", form); }, 400,
         "the form's \"company\" is not UTF-8 text"},
        {"a form value sent as text", [&] { return client.Post("/keep", "company=x%FF", "text/plain"); }, 400,
         "\"company\" is not UTF-8"},
        {"a body", [&] { return client.Post("/keep", notUtf8, "application/json"); }, 400,
         "the body is not UTF-8 text"},
        {"a multipart field",
         [&] { return client.Post("/keep", httplib::MultipartFormDataItems{{"title", notUtf8, "", ""}}); }, 400,
         "the form field \"title\" is not UTF-8 text"},
        {"bytes on a route of text", [&] { return client.Post("/keep", notUtf8, "application/octet-stream"); }, 400,
         "the body is not UTF-8 text"},
        {"Chinese text", [&] { return client.Get("/keep?content=%E4%B8%AD%E6%96%87&x=" + std::string("\xe4\xb8\xad")); },
         200, "kept"},
        {"a Chinese form", [&] { return client.Post("/keep", "company=%E4%B8%AD", form); }, 200, "kept"},
        {"a file part",
         [&] { return client.Post("/keep", httplib::MultipartFormDataItems{{"picture", notUtf8, "a.jpg", "image/jpeg"}}); },
         200, "kept"},
        {"an upload", [&] { return client.Post("/upload", notUtf8, form); }, 200, "kept"},
        {"an upload's query", [&] { return client.Post("/upload?name=%FF", notUtf8, form); }, 400,
         "the query's \"name\" is not UTF-8 text"},
        {"a NUL in a query", [&] { return client.Get("/keep?content=nul%00end"); }, 400,
         "the query's \"content\" holds a control character"},
        {"an escape in a form", [&] { return client.Post("/keep", "content=esc%1B%5B31mred", form); }, 400,
         "the form's \"content\" holds a control character"},
        {"a direction override in a form", [&] { return client.Post("/keep", "content=%E2%80%AEolleh", form); }, 400,
         "the form's \"content\" holds a control character"},
        {"a C1 character in a form name", [&] { return client.Post("/keep", "a%C2%85b=1", form); }, 400,
         "a name in the form holds a control character"},
        {"a DEL in a body", [&] { return client.Post("/keep", std::string("{\"a\":\"x\x7f\"}"), "application/json"); },
         400, "the body holds a control character"},
        {"a NUL in a multipart field",
         [&] { return client.Post("/keep", httplib::MultipartFormDataItems{{"title", std::string("nul\0end", 7), "", ""}}); },
         400, "the form field \"title\" holds a control character"},
        {"tabs and line breaks", [&] { return client.Post("/keep", "content=a%09b%0Ac%0D%0Ad", form); }, 200, "kept"},
        {"a NUL in a file part",
         [&] {
             // The length 2 keeps the leading NUL, which would otherwise make the string empty and
             // the case pointless.
             return client.Post("/keep", httplib::MultipartFormDataItems{{"picture", std::string("\0\x1b", 2), "a.jpg", "image/jpeg"}});
         },
         200, "kept"},
    };
    int expected = 0;
    for (const auto& c : cases) {
        auto reply = c.send();
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what << ": " << reply->body;
        EXPECT_NE(reply->body.find(c.reason), std::string::npos) << c.what << ": " << reply->body;
        // Adds 1 only for a case that should be accepted. Comparing after every request ties a
        // handler that ran wrongly to the case that caused it; six of the cases reach the handler.
        expected += c.status == 200;
        EXPECT_EQ(handled.load(), expected) << c.what;
    }
    // Refused requests are recorded too: 19 to /keep and 2 to /upload match the 21 cases.
    EXPECT_EQ(server.requestsTo("/keep").size() + server.requestsTo("/upload").size(), std::size(cases));
}

}  // namespace

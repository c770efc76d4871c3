/*
 * Sends requests through IMHTTPClient to a local peer and checks both ends: what the peer received
 * and what the caller's blocks were told. The user state read by the client lives in the IMMemMgr
 * and IMPushManager singletons, so a test sets it before sending. send() starts a request and
 * records its outcome in a Result, which the test waits on with runUntil before checking anything.
 * The tests cover common parameters and headers, the ticket cookie and its renewal, the mapping of
 * failures to codes and texts, JSON, raw and XML replies, and cancelling.
 */
#include "NetTestSupport.h"

#include "net/HttpError.h"
#include "net/IMHTTPClient.h"
#include "shell/state/IMPushManager.h"
#include "foundation/Bundle.h"
#include "foundation/XmlDocument.h"
#include "storage/memory/IMMemMgr.h"

#include <optional>

namespace {

// Outcome of one request, filled in by the blocks that send() installs. Exactly one flag is
// expected to turn true; reply is meaningful after success, error after failure.
struct Result {
    bool succeeded = false;
    bool failed = false;
    IMHTTPReply reply;
    std::optional<HttpError> error;
    std::any userInfo;
    KdHTTPClient::Operation operation;
    bool done() const { return succeeded || failed; }
};

// Starts the request and returns at once. Both blocks keep a reference to result, so it must stay
// alive until done() is true or the request can no longer answer.
void send(const std::shared_ptr<KdHTTPClient>& client, const std::string& method, Result& result) {
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [&result](const KdHTTPClient::Operation& op, const IMHTTPReply& reply, const std::any& info) {
            result.succeeded = true;
            result.reply = reply;
            result.userInfo = info;
            result.operation = op;
        },
        [&result](const KdHTTPClient::Operation& op, const HttpError& error, const std::any& info) {
            result.failed = true;
            result.error = error;
            result.userInfo = info;
            result.operation = op;
        });
}

class HttpClientTest : public NetTest {
protected:
    // Puts a signed-in member into the shared state. Tests compare against these exact values: the
    // uid replaces the caller's, the coordinates appear in headers, and the three token bytes
    // appear as the hex text 01abff.
    void loginUser() {
        IMMemMgr& user = IMMemMgr::sharedInstance();
        user.uid.set(42);
        // The stored ticket includes its closing semicolon; the Cookie header starts with this
        // text and appends source and isvip.
        user.userPPU = "PPU=\"TICKET\";";
        user.zpVipInfo = std::make_shared<IMZPVipInfoModel>();
        user.zpVipInfo->isvip = 1;
        user.curCoordinate = {39.9, 116.4};
        IMPushManager::shareInstance().setDeviceToken(std::string("\x01\xab\xff", 3));
    }
};

// Checks a whole GET as the peer saw it. The method is given in lower case and still goes out as
// GET.
TEST_F(HttpClientTest, GetCarriesCommonParametersHeadersAndCookie) {
    loginUser();
    peer.on("GET", "/api/list", peer::HttpReply::json("{\"ok\":true}"));
    auto client = IMHTTPClient::initWithURLParameters(url("/api/list"), {{"uid", "7"}, {"q", "a&b"}});
    client->userInfo = std::string("mine");
    Result result;
    send(client, "get", result);
    ASSERT_TRUE(runUntil([&] { return result.done(); }));
    ASSERT_TRUE(result.succeeded);
    EXPECT_EQ(result.reply.json, fd::Value({{"ok", true}}));
    // The caller's object comes back twice, as an argument of the block and attached to the
    // operation's request.
    EXPECT_EQ(std::any_cast<std::string>(result.userInfo), "mine");
    EXPECT_EQ(std::any_cast<std::string>(result.operation->request.userData()), "mine");

    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    const auto& request = seen[0];
    EXPECT_EQ(request.method, "GET");
    // The caller's uid 7 is overwritten in place by the signed-in 42, the & inside q is escaped as
    // %26 so it does not split the parameter, and the device token is added at the end.
    EXPECT_EQ(request.query, "uid=42&q=a%26b&tqdtoken=01abff");
    EXPECT_EQ(request.header("Cookie"), "PPU=\"TICKET\"; source=14; isvip=1");
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip,defalte");
    // Fields with a predictable value; the coordinates are written with six decimals, so 39.9
    // becomes 39.900000.
    const std::vector<std::pair<std::string, std::string>> fixed = {
        {"zp-channelid", "80000"}, {"zp-lat", "39.900000"}, {"zp-lon", "116.400000"},
        {"zp-netstatus", "Reachable via WiFi"}, {"zp-version", fd::Bundle::main().version()}};
    for (const auto& [field, value] : fixed) EXPECT_EQ(request.header(field), value) << field;
    // These depend on the machine running the test, so only their presence is checked.
    for (const char* field : {"zp-phone", "zp-osversion", "zp-uuid", "zp-openudid", "zp-ROM"})
        EXPECT_FALSE(request.header(field).empty()) << field;
}

// Covers the form body together with the isvip part of the cookie, which has three outcomes: 1, 0
// or the literal text (null).
TEST_F(HttpClientTest, PostFormAndMembershipFlagRules) {
    struct Case {
        const char* name;
        // A generic value because the flag can arrive as a number or as text.
        fd::Value isvip;  // null: no membership information
        bool withUid;
        std::string expectedBody;
        std::string expectedCookie;
    };
    // Flags 1 and "0" are passed on; 2 gives the same (null) as having no membership information.
    // Without a signed-in uid the caller's 7 stays in the body. The body lists a before uid
    // although the call below names uid first.
    const std::vector<Case> cases = {
        {"member", 1, true, "a=1&uid=42", "PPU=\"TICKET\"; source=14; isvip=1"},
        {"not a member (text flag)", "0", true, "a=1&uid=42", "PPU=\"TICKET\"; source=14; isvip=0"},
        {"flag 2 adds nothing", 2, true, "a=1&uid=42", "PPU=\"TICKET\"; source=14; isvip=(null)"},
        {"no membership, no uid keeps the caller's", nullptr, false, "a=1&uid=7",
         "PPU=\"TICKET\"; source=14; isvip=(null)"},
    };
    peer.on("POST", "/api/form", peer::HttpReply::json("{}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's request in the record, which the count of one below relies on.
        peer.clearRequests();
        IMMemMgr& user = IMMemMgr::sharedInstance();
        // Clears the uid and membership of the previous case; otherwise the last case would still
        // send 42.
        user.resetForTesting();
        user.userPPU = "PPU=\"TICKET\";";
        if (c.withUid) user.uid.set(42);
        if (!c.isvip.is_null()) {
            user.zpVipInfo = std::make_shared<IMZPVipInfoModel>();
            user.zpVipInfo->isvip = c.isvip;
        }
        Result result;
        send(IMHTTPClient::initWithURLParameters(url("/api/form"), {{"uid", "7"}, {"a", 1}}), "POST", result);
        ASSERT_TRUE(runUntil([&] { return result.done(); }));
        auto seen = peer.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].body, c.expectedBody);
        EXPECT_EQ(seen[0].header("Cookie"), c.expectedCookie);
        EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
    }
}

// The Cookie header needs two things at once, a ticket and a service host. The first request lacks
// the ticket, the second the host.
TEST_F(HttpClientTest, NoTicketNoCookieAndOtherHostsNeverSeeIt) {
    peer.on("GET", "/x", peer::HttpReply::json("{}"));
    Result anonymous;
    send(IMHTTPClient::initWithURL(url("/x")), "GET", anonymous);
    ASSERT_TRUE(runUntil([&] { return anonymous.done(); }));

    // Signing in only now keeps the first request anonymous.
    loginUser();
    // The same peer under another name is another host.
    Result foreign;
    send(IMHTTPClient::initWithURL("http://localhost:" + std::to_string(peer.port()) + "/x"), "GET", foreign);
    ASSERT_TRUE(runUntil([&] { return foreign.done(); }));
    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].hasHeader("Cookie"));
    EXPECT_FALSE(seen[1].hasHeader("Cookie"));
}

// Checks when a Set-Cookie header may change the stored ticket: it has to come from a service host
// and contain PPU.
TEST_F(HttpClientTest, TicketRenewalFromServiceReplies) {
    struct Case {
        const char* name;
        std::string setCookie;
        bool fromServiceHost;
        // No value means the stored ticket is removed, which differs from it staying as it was.
        std::optional<std::string> expected;
    };
    // In the first row only the quoted ticket is kept: PPU="NEW"; Path=/; Domain=x is stored as
    // PPU="NEW"; without the attributes. In the second, PPU is there but not quoted, and the old
    // ticket is dropped.
    const std::vector<Case> cases = {
        {"renewed", "PPU=\"NEW\"; Path=/; Domain=x", true, "PPU=\"NEW\";"},
        {"PPU without quoted ticket clears it", "PPU=abc; Path=/", true, std::nullopt},
        {"no PPU leaves it", "other=1; Path=/", true, "PPU=\"TICKET\";"},
        {"another host cannot set it", "PPU=\"EVIL\"; Path=/", false, "PPU=\"TICKET\";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the ticket, since the cases before may have replaced or removed it.
        loginUser();
        peer::HttpReply reply = peer::HttpReply::json("{}");
        reply.headers = {{"Set-Cookie", c.setCookie}};
        peer.on("GET", "/renew", reply);
        std::string base = c.fromServiceHost ? peer.baseUrl() : "http://localhost:" + std::to_string(peer.port());
        Result result;
        send(IMHTTPClient::initWithURL(base + "/renew"), "GET", result);
        ASSERT_TRUE(runUntil([&] { return result.done(); }));
        EXPECT_TRUE(result.succeeded);
        EXPECT_EQ(IMMemMgr::sharedInstance().userPPU, c.expected);
    }
}

// Runs each kind of failure and checks three things: the error domain, the precise code, and the
// text meant for the user, which depends only on the broader cause.
TEST_F(HttpClientTest, FailureTextFollowsItsCause) {
    peer.on("GET", "/status", peer::HttpReply::json("{}", 503));
    peer.on("GET", "/garbled", peer::HttpReply::json("{not json"));
    peer.on("GET", "/image", peer::HttpReply::text("GIF89a", "image/gif"));
    peer::HttpReply held = peer::HttpReply::json("{}");
    // The peer takes the request but withholds the answer, so the request stays open until it
    // times out.
    held.hold = true;
    peer.on("GET", "/slow", held);
    struct Case {
        const char* name;
        std::string url;
        HttpFailureCause cause;
        const char* domain;
        int64_t code;
    };
    // The 503 fails on its status even though its body is valid JSON. The garbled reply has the
    // right type but does not parse, and the GIF is refused for its type; these two share a cause,
    // and so a text, but differ in code. For "no server" nothing is expected to listen on port 1.
    const std::vector<Case> cases = {
        {"HTTP status", url("/status"), HttpFailureCause::HttpStatus, kHttpReplyErrorDomain, kHttpErrorUnacceptableStatus},
        {"unreadable JSON", url("/garbled"), HttpFailureCause::UnreadableReply, kHttpReplyErrorDomain, kHttpErrorJSONUnreadable},
        {"unacceptable type", url("/image"), HttpFailureCause::UnreadableReply, kHttpReplyErrorDomain,
         kHttpErrorUnacceptableContentType},
        {"no server", "http://127.0.0.1:1/x", HttpFailureCause::Network, kHttpTransportErrorDomain,
         kHttpErrorCannotConnectToHost},
        {"time-out", url("/slow"), HttpFailureCause::Timeout, kHttpTransportErrorDomain, kHttpErrorTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result result;
        send(IMHTTPClient::initWithURL(c.url), "GET", result);
        if (c.cause == HttpFailureCause::Timeout) {
            ASSERT_TRUE(peer.waitForRequests(peer.requestCount() > 0 ? peer.requestCount() : 1));
            // The condition is never true, so this just runs the loop for a moment, letting the
            // request get under way before the clock jumps.
            runUntil([] { return false; }, 0.05);
            // Moves the test clock 30 seconds on instead of waiting; the default time-out must not
            // be longer than that.
            clock->advance(30);
        }
        ASSERT_TRUE(runUntil([&] { return result.done(); }));
        ASSERT_TRUE(result.failed);
        EXPECT_EQ(result.error->domain, c.domain);
        EXPECT_EQ(result.error->code, c.code);
        // The comparison is of the whole userInfo, so an additional key would fail it too.
        EXPECT_EQ(result.error->userInfo, fd::Value({{"error_message", HttpError::localizedMessage(c.cause)}}));
    }
    // Each cause has its own text.
    EXPECT_NE(HttpError::localizedMessage(HttpFailureCause::Timeout),
              HttpError::localizedMessage(HttpFailureCause::HttpStatus));
    EXPECT_NE(HttpError::localizedMessage(HttpFailureCause::Network),
              HttpError::localizedMessage(HttpFailureCause::UnreadableReply));
}

// Zero is not a usable setting: a time-out of 0 keeps the 12 given at creation, and a data type of
// 0 leaves 1 in force. A PUT is dropped silently, without calling either block.
TEST_F(HttpClientTest, OddMethodsSendNothingAndZeroKeepsTheTimeOut) {
    auto client = IMHTTPClient::initWithURLParametersTimeOut(url("/x"), nullptr, 12);
    client->setTimeoutInterval(0);
    EXPECT_EQ(client->timeoutInterval(), 12);
    client->setDataType(0);
    EXPECT_EQ(client->dataType(), 1u);
    bool called = false;
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "PUT", [&](auto&&...) { called = true; }, [&](auto&&...) { called = true; });
    // Gives a request or a block the chance to show up; checking straight away would prove
    // nothing.
    runUntil([] { return false; }, 0.1);
    EXPECT_FALSE(called);
    EXPECT_EQ(peer.requestCount(), 0u);
    EXPECT_FALSE(client->urlRequest().has_value());
}

// Covers the two data types besides the default JSON: 3 hands over the bytes as received, 2 parses
// XML and passes the text to a delegate.
TEST_F(HttpClientTest, RawAndXmlReplies) {
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    peer.on("GET", "/raw", peer::HttpReply::text(std::string("\x00\x01zz", 4), "application/octet-stream"));
    peer.on("GET", "/feed.xml",
            peer::HttpReply::text("<?xml version=\"1.0\"?><root a=\"1\" b=\"x&amp;y\" c=\"it's &quot;q&quot;&#10;\">"
                                  "<item>t&lt;1 &amp; 2&gt;0</item><empty/></root>",
                                  "text/xml"));
    Result raw;
    send(IMHTTPClient::initWithURLParametersDataType(url("/raw"), nullptr, 3), "GET", raw);
    ASSERT_TRUE(runUntil([&] { return raw.done(); }));
    ASSERT_TRUE(raw.succeeded);
    EXPECT_EQ(raw.reply.data, std::string("\x00\x01zz", 4));

    struct Listener : IMXMLParserDelegate {
        std::vector<std::string> texts;
        void loadXMLComplate(const std::string& xml) override { texts.push_back(xml); }
    };
    auto listener = std::make_shared<Listener>();
    auto client = IMHTTPClient::initWithURLParametersDataType(url("/feed.xml"), nullptr, 2);
    // Set before sending, so that it is in place when the reply is parsed.
    client->imXMLParserDelegate = listener;
    Result xml;
    send(client, "GET", xml);
    ASSERT_TRUE(runUntil([&] { return xml.done(); }));
    // The delegate gets the whole document in one call, without the XML declaration. Attributes
    // are written in single quotes, so the apostrophe in c has to become &apos;, and the empty
    // element is written as an opening and a closing tag.
    ASSERT_EQ(listener->texts.size(), 1u);
    // Written out again, the markup characters go back as references: the text reads as the same document.
    EXPECT_EQ(listener->texts[0], "<root a='1' b='x&amp;y' c='it&apos;s &quot;q&quot;&#10;'>"
                                  "<item>t&lt;1 &amp; 2&gt;0</item><empty></empty></root>");
    auto again = fd::XmlDocument::parse(listener->texts[0]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->root().attribute("b"), "x&y");
    // The line break survives only because it was written as &#10;: an XML parser turns a bare
    // line break in an attribute into a space.
    EXPECT_EQ(again->root().attribute("c"), "it's \"q\"\n");
    EXPECT_EQ(again->root().firstChild("item")->text(), "t<1 & 2>0");
    EXPECT_EQ(xml.reply.kind, IMHTTPReply::Kind::XMLParser);

    // A reply that does not parse is a failure, and the delegate hears of it.
    struct ErrorListener : IMXMLParserDelegate {
        int errors = 0;
        void loadXMLError(const HttpError&) override { ++errors; }
    };
    // The type is acceptable and the tag open is never closed, so the failure comes from parsing.
    peer.on("GET", "/broken.xml", peer::HttpReply::text("<root><open></root>", "application/xml"));
    auto errors = std::make_shared<ErrorListener>();
    auto broken = IMHTTPClient::initWithURLParametersDataType(url("/broken.xml"), nullptr, 2);
    broken->imXMLParserDelegate = errors;
    Result bad;
    send(broken, "GET", bad);
    ASSERT_TRUE(runUntil([&] { return bad.done(); }));
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.error->code, kHttpErrorXMLUnreadable);
    // The delegate hears of it once, in addition to the failure block.
    EXPECT_EQ(errors->errors, 1);
}

// Compares a request the caller builds and hands in with one the client builds from an address.
// They differ in cancel(): it stops the first and has no effect on the second.
TEST_F(HttpClientTest, HandedInRequestsProgressBlocksAndCancel) {
    auto client = IMHTTPClient::init();
    URLRequest request(url("/held"));
    // Time-out and userInfo are set before the request is handed in, because the client writes its
    // own values into it at that point.
    client->setTimeoutInterval(12);
    client->userInfo = std::string("info");
    client->setUrlRequest(request);
    EXPECT_EQ(client->urlRequest()->timeoutInterval, 12);
    EXPECT_EQ(std::any_cast<std::string>(client->urlRequest()->userData()), "info");
    client->imSetUploadProgressBlock([](int64_t, int64_t, int64_t) {});
    auto first = client->operation;
    // Setting a progress block makes a new operation that carries only that block, so the upload
    // block set before is gone.
    client->imSetDownloadProgressBlock([](int64_t, int64_t, int64_t) {});
    ASSERT_NE(client->operation, first);
    EXPECT_FALSE(client->operation->uploadProgress);
    EXPECT_TRUE(client->operation->downloadProgress);

    // Built requests cannot be cancelled.
    peer::HttpReply held = peer::HttpReply::json("{\"late\":1}");
    held.hold = true;
    peer.on("GET", "/held", held);
    auto built = IMHTTPClient::initWithURL(url("/held"));
    Result result;
    send(built, "GET", result);
    // Waits until the peer holds the request, so that cancel() hits one that is really in flight.
    ASSERT_TRUE(runUntil([&] { return peer.requestCount() == 1; }));
    built->cancel();
    runUntil([] { return false; }, 0.1);
    // Neither block has run: the cancel was ignored and the reply is still held. Once released, it
    // arrives as an ordinary success.
    EXPECT_FALSE(result.done());
    peer.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return result.done(); }));
    EXPECT_TRUE(result.succeeded);

    // A handed-in request can be, and its failure says so.
    std::optional<HttpError> cancelled;
    // Setting the completion blocks is what sends the handed-in request; the peer's count then
    // reaches 2. The success block may be null.
    client->imSetCompletionBlockWithSuccessFailure(nullptr, [&](const KdHTTPClient::Operation&, const HttpError& e) {
        cancelled = e;
    });
    ASSERT_TRUE(runUntil([&] { return peer.requestCount() == 2; }));
    client->cancel();
    ASSERT_TRUE(runUntil([&] { return cancelled.has_value(); }));
    EXPECT_EQ(cancelled->code, kHttpErrorCancelled);
    // Cancelling also lets go of the operation, so the client no longer refers to the stopped
    // request.
    EXPECT_EQ(client->operation, nullptr);
}

// A service host redirects to the same peer under a foreign name, and both replies try to set a
// ticket. The redirect is followed, but the cookie is not carried along.
TEST_F(HttpClientTest, RedirectsKeepTheTicketToTheServiceHosts) {
    loginUser();
    std::string foreign = "http://localhost:" + std::to_string(peer.port());
    peer::HttpReply away = peer::HttpReply::text("", "text/plain", 302);
    // The redirect itself also sets a ticket, and from a service host, unlike the landing reply.
    away.headers = {{"Location", foreign + "/landing"}, {"Set-Cookie", "PPU=\"FROM302\"; Path=/"}};
    peer.on("GET", "/moved", away);
    peer::HttpReply landing = peer::HttpReply::json("{\"landed\":1}");
    landing.headers = {{"Set-Cookie", "PPU=\"EVIL\"; Path=/"}};
    peer.on("GET", "/landing", landing);
    Result result;
    send(IMHTTPClient::initWithURL(url("/moved")), "GET", result);
    ASSERT_TRUE(runUntil([&] { return result.done(); }));
    ASSERT_TRUE(result.succeeded);
    auto seen = peer.requests();
    // Two requests prove that the redirect was followed; without the second, the missing cookie
    // would mean nothing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].hasHeader("Cookie"));
    EXPECT_FALSE(seen[1].hasHeader("Cookie")) << seen[1].header("Cookie");
    // Neither ticket was stored: not the one on the 302 and not the one from the foreign host.
    EXPECT_EQ(IMMemMgr::sharedInstance().userPPU, "PPU=\"TICKET\";");
}

}  // namespace

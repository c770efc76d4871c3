/*
 * Checks which cookies the web views' store returns for an address, and how the user's ticket
 * joins them. Cookies enter through setCookieFromReply and leave through cookieHeader, which picks
 * them by host, path, scheme and lifetime. The ticket comes from userPPU in the user state, and a
 * reply of the service can rewrite it there. The app's own requests build their Cookie header
 * without the store.
 */
#include "NetTestSupport.h"

#include "net/IMHTTPClient.h"
#include "net/TicketCookie.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/WebCookieStore.h"

namespace {

class CookieStoreTest : public NetTest {
protected:
    // One store serves the whole process, and the tests compare whole headers, so a leftover
    // cookie would fail them.
    ui::WebCookieStore& store = ui::WebCookieStore::shared();
};

// Cookies set by replies go back only where a browser would send them.
TEST_F(CookieStoreTest, CookiesKeepTheirHostPathSchemeAndLifetime) {
    struct Set {
        const char* from;
        const char* setCookie;
    } sets[] = {
        {"http://127.0.0.1:8080/a/page.html", "folder=1"},  // path /a by default
        {"http://127.0.0.1:8080/a/page.html", "site=2; Path=/; HttpOnly"},
        {"http://127.0.0.1:8080/a/page.html", "site=3; Path=/"},  // replaces site=2
        {"http://www.example.test/", "wide=4; Domain=.example.test; Path=/"},
        {"http://www.example.test/", "foreign=5; Domain=other.test; Path=/"},  // not the host's domain: dropped
        {"http://127.0.0.1/", "safe=6; Secure; Path=/"},
        {"http://127.0.0.1/", "brief=7; Path=/; Max-Age=60"},
        {"http://127.0.0.1/", "old=8; Path=/; Expires=Wed, 21 Oct 2015 07:28:00 GMT"},
        {"http://127.0.0.1/", "later=9; Path=/; Expires=Fri, 01 Jan 2100 00:00:00 GMT"},
    };
    for (const auto& s : sets) store.setCookieFromReply(s.from, s.setCookie);
    // Path /a covers /a and /a/other but not /ab, which only begins with the same letters. In the
    // same way wide=4 reaches example.test and the hosts below it, but not badexample.test. The
    // Secure cookie shows up only for https, and old=8, already expired when set, nowhere.
    struct Case {
        const char* url;
        const char* cookie;
    } cases[] = {
        {"http://127.0.0.1:9999/a/other", "folder=1; site=3; brief=7; later=9"},  // any port
        {"http://127.0.0.1/a", "folder=1; site=3; brief=7; later=9"},
        {"http://127.0.0.1/ab", "site=3; brief=7; later=9"},
        {"https://127.0.0.1/", "site=3; safe=6; brief=7; later=9"},
        {"http://localhost:8080/a/page.html", ""},
        {"http://example.test/", "wide=4"},
        {"http://m.www.example.test/x", "wide=4"},
        {"http://badexample.test/", ""},
        {"http://other.test/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(store.cookieHeader(c.url), c.cookie) << c.url;

    // One second past the 60 of brief=7.
    clock->advance(61);
    EXPECT_EQ(store.cookieHeader("http://127.0.0.1/"), "site=3; later=9") << "Max-Age has run out";
    store.setCookieFromReply("http://127.0.0.1/", "site=x; Path=/; Max-Age=0");
    EXPECT_EQ(store.cookieHeader("http://127.0.0.1/"), "later=9") << "an expired cookie removes its namesake";
    EXPECT_EQ(store.cookieHeader("http://127.0.0.1/", {"later"}), "") << "names left out";
}

// The ticket is the user state's, for the service's hosts only: set by a login, renewed by a
// reply, gone at logout; the app's own requests still send exactly the Cookie they build.
TEST_F(CookieStoreTest, TheTicketFollowsTheUserStateToTheServicesHostsOnly) {
    TicketCookie::shareWithWebViews(true);
    // Same port as the peer, so only the host name differs.
    const std::string other = "http://localhost:" + std::to_string(peer.port()) + "/page";
    auto& mem = IMMemMgr::sharedInstance();
    // A guest: a ticket cookie some reply set is not sent either.
    store.setCookieFromReply(url("/login"), "PPU=\"UID=9&TK=stale\"; Path=/");
    store.setCookieFromReply(url("/login"), "seen=1; Path=/");
    EXPECT_EQ(store.cookieHeader(url("/page")), "seen=1");

    // The stored ticket ends in its own semicolon, which the joined header must not double. The
    // stale UID=9 from the reply stays out.
    mem.userPPU = "PPU=\"UID=1&TK=abc\";";
    EXPECT_EQ(store.cookieHeader(url("/page")), "PPU=\"UID=1&TK=abc\"; seen=1") << "one ticket, the user's";
    EXPECT_EQ(store.cookieHeader(other), "") << "never another host";

    // A reply of the service renews it.
    peer::HttpReply renewed = peer::HttpReply::json("{}");
    // The two cookies part ways: PPU goes to userPPU without its Path, kept=2 into the store.
    renewed.headers = {{"Set-Cookie", "PPU=\"UID=1&TK=new\"; Path=/"}, {"Set-Cookie", "kept=2; Path=/"}};
    peer.on("GET", "/renew", renewed);
    peer.on("GET", "/plain", peer::HttpReply::json("{}"));
    // Success and failure both set done, so the wait ends either way; what the reply did is
    // checked afterwards.
    auto get = [&](const std::string& address) {
        bool done = false;
        IMHTTPClient::initWithURL(address)->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
            "GET", [&](auto&&...) { done = true; }, [&](auto&&...) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; })) << address;
    };
    get(url("/renew"));
    EXPECT_EQ(mem.userPPU, "PPU=\"UID=1&TK=new\";");
    EXPECT_EQ(store.cookieHeader(url("/page")), "PPU=\"UID=1&TK=new\"; seen=1; kept=2");
    get(url("/plain"));
    ASSERT_EQ(peer.requestsTo("/plain").size(), 1u);
    EXPECT_EQ(peer.requestsTo("/plain")[0].header("Cookie"), "PPU=\"UID=1&TK=new\"; source=14; isvip=(null)")
        << "the app's request carries what it builds, nothing of the store";

    // Resetting the user state is enough to remove the ticket; the cookies set by replies stay.
    mem.initializeMemMgr();
    EXPECT_EQ(store.cookieHeader(url("/page")), "seen=1; kept=2") << "gone at logout";
}

}  // namespace

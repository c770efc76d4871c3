/*
 * Checks how the connect proxy picks a messaging server: it uses a recent enough stored list or
 * fetches one over HTTP, tries the servers on it, and turns to a fixed fallback when it has none
 * left. The fixture runs two local peers, one serving the list and one accepting connections, and
 * points the process-wide address settings at them. Tests shape the list through serveList or
 * storeRow, call connetToServer and pump the main loop until the recorder notes an outcome. Time
 * comes from a manual clock, so stored times and list ages can be compared exactly.
 */
#include "ConnectionFixture.h"

#include <algorithm>

#include "net/ServiceHosts.h"
#include "connection/server/IMConnectProxy.h"
#include "shell/state/ServiceAddresses.h"
#include "connection/server/ServerAddress.h"
#include "foundation/Timer.h"
#include "foundation/Bundle.h"
#include "foundation/Reachability.h"
#include "peers/http/server/HttpPeer.h"
#include "tests/support/Nowhere.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/misc/IMDBServerListProxy.h"

namespace {

// Counts rise over a whole test, so a test that waits for a new outcome zeroes the count or
// remembers the old one first. Failures keep the optional as it came, since a missing text and a
// localized one mean different things here.
struct StatusRecorder : IMConnectStatusDelegate {
    int succeeded = 0;
    std::vector<std::optional<std::string>> failures;
    int networkBack = 0;
    void connectSucceed() override { ++succeeded; }
    void connectFailed(const std::optional<std::string>& text) override { failures.push_back(text); }
    void hasAvailableNetwork() override { ++networkBack; }
};

}  // namespace

class ConnectProxyTest : public ConnectionTest {
protected:
    // The base class goes first because it starts peer_, whose port the fallback address needs.
    // The delegate is set after the proxy's reset, an order the looping tests repeat for each
    // case.
    void SetUp() override {
        ConnectionTest::SetUp();
        ASSERT_GT(http_.start(), 0);
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        fd::Reachability::clearTargetStatuses();
        ServiceAddresses::shared().set(ServiceAddresses::kProductHost, http_.baseUrl());
        ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:" + std::to_string(peer_.port()));
        proxy().resetForTesting();
        status_ = std::make_shared<StatusRecorder>();
        proxy().delegate = status_;
    }

    // The proxy is reset while both peers still run. The addresses and the network status are
    // shared by the whole process, so they are put back for the next test, and the base class
    // comes last because it stops peer_ and deletes the home folder.
    void TearDown() override {
        proxy().resetForTesting();
        ServiceAddresses::shared().set(ServiceAddresses::kProductHost, "");
        ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:443");
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        http_.stop();
        ConnectionTest::TearDown();
    }

    IMConnectProxy& proxy() { return IMConnectProxy::sharedInstance(); }

    // The order of the pairs matters: a server's place in the list decides its stored sortTime.
    void serveList(const std::vector<std::pair<std::string, int>>& servers) {
        http_.on("GET", IMConnectProxy::kServerListPath,
                 peer::HttpReply::text(peer::MessagingPeer::serverListXml(servers), "text/xml"));
    }

    // A null result becomes an empty vector, so a test fails on the row count instead of
    // dereferencing null.
    std::vector<std::shared_ptr<IMDBServerListModel>> storedRows() {
        auto rows = IMPublicDatabaseManageObject::create()->serverListProxy->get_AllServerList();
        return rows ? *rows : std::vector<std::shared_ptr<IMDBServerListModel>>{};
    }

    // sortTime is in seconds on the fixture's clock. The assertion returns only from this helper;
    // the calling test carries on and fails later.
    void storeRow(const std::string& ip, int64_t port, double sortTime) {
        IMDBServerListModel row;
        row.ip = ip;
        row.port = port;
        row.sortTime = sortTime;
        ASSERT_TRUE(IMPublicDatabaseManageObject::create()->serverListProxy->insert_ServerList(&row));
    }

    peer::HttpPeer http_;
    std::shared_ptr<StatusRecorder> status_;
};

TEST(ServerAddressTest, KeepsValidAddressesAndNamesWithPortsInRange) {
    struct Case {
        const char* ip;
        int64_t port;
        bool usable;
    } cases[] = {
        {"10.0.0.1", 8080, true},           // short dotted address
        {"192.168.100.200", 443, true},
        {"::1", 1, true},
        {"im.example.com", 65535, true},
        {"localhost", 80, true},
        {"10.0.0.1", 0, false},
        {"10.0.0.1", 65536, false},
        {"10.0.0.1", -3, false},
        {"", 80, false},
        {"999.1.1.1", 80, false},
        {"bad host", 80, false},
        {"-bad.example.com", 80, false},
        {"a..b", 80, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isUsableServerAddress(c.ip, c.port), c.usable) << c.ip << ":" << c.port;
}

TEST_F(ConnectProxyTest, FetchedListIsStoredNewestFirstAndAServerFromItIsChosen) {
    // Five entries, of which the third has a bad name and the fourth port 0, so three rows are
    // expected.
    serveList({{"127.0.0.1", peer_.port()}, {"10.0.0.1", 8080}, {"bad host", 80}, {"10.0.0.2", 0},
               {"localhost", peer_.port()}});
    // waitFor does not move the manual clock, so this value is still the current time when the
    // rows are written, and the sort times can be compared with it exactly.
    double now = clock_->now();
    proxy().connetToServer();
    // Chosen once the list arrived (a connect to an address that does not answer may hang).
    ASSERT_TRUE(waitFor([&] { return !IMSocket::sharedInstance().socketHost().empty(); }));
    auto fetched = http_.requestsTo(IMConnectProxy::kServerListPath);
    ASSERT_EQ(fetched.size(), 1u);

    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows[0]->ip, "127.0.0.1");
    EXPECT_DOUBLE_EQ(rows[0]->sortTime, now);
    EXPECT_EQ(*rows[1]->ip, "10.0.0.1");
    EXPECT_DOUBLE_EQ(rows[1]->sortTime, now - 1);
    EXPECT_EQ(*rows[2]->ip, "localhost");
    EXPECT_DOUBLE_EQ(rows[2]->sortTime, now - 4);  // k counts skipped entries too

    // Any stored server may be the chosen one, so this looks for a row matching both host and port
    // instead of expecting a certain entry.
    bool listed = false;
    for (auto& row : rows)
        listed |= (*row->ip == IMSocket::sharedInstance().socketHost() &&
                   row->port == IMSocket::sharedInstance().socketPort());
    EXPECT_TRUE(listed);
}

TEST_F(ConnectProxyTest, CachedListIsUsedForSevenDaysThenFetchedAgain) {
    // Either side of the limit of 7 * 86400 = 604800 seconds: six days is 518400 and needs no
    // fetch, eight days is 691200 and needs one.
    const struct {
        double ageDays;
        size_t fetches;
    } cases[] = {{6, 0}, {8, 1}};
    for (const auto& c : cases) {
        proxy().resetForTesting();
        proxy().delegate = status_;
        http_.clearRequests();
        // Served in both cases, so that an unwanted fetch for the six-day list would succeed and
        // show up in the request count.
        serveList({{"127.0.0.1", peer_.port()}});
        storeRow("127.0.0.1", peer_.port(), clock_->now() - c.ageDays * 86400);
        status_->succeeded = 0;
        proxy().connetToServer();
        ASSERT_TRUE(waitFor([&] { return status_->succeeded > 0; })) << c.ageDays;
        EXPECT_EQ(http_.requestsTo(IMConnectProxy::kServerListPath).size(), c.fetches) << c.ageDays;
        proxy().disconnetToServer();
    }
}

TEST_F(ConnectProxyTest, FailedServerIsNeverChosenAgainAndTheFallbackComesLast) {
    // A port no peer is ever given (a stopped peer's port may be another program's by then).
    const int deadPort = kNowherePort;
    // Both entries share a host and differ only in port, so failure has to be tracked per address
    // and port.
    serveList({{"127.0.0.1", deadPort}, {"127.0.0.1", peer_.port()}});
    ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:" + std::to_string(peer_.port()));

    std::vector<int64_t> tried;
    // Two attempts are enough here, the dead port and then the live one; the third is slack. Each
    // attempt ends in a success or a new failure, and the failure count is read before connecting
    // so that an immediate failure is not missed.
    for (int attempt = 0; attempt < 3 && status_->succeeded == 0; ++attempt) {
        size_t failuresBefore = status_->failures.size();
        proxy().connetToServer();
        ASSERT_TRUE(waitFor([&] { return status_->succeeded > 0 || status_->failures.size() > failuresBefore; }));
        tried.push_back(IMSocket::sharedInstance().socketPort());
    }
    EXPECT_EQ(status_->succeeded, 1);
    EXPECT_EQ(tried.back(), peer_.port());
    // At most one, not exactly one: the live server may be picked first, leaving the dead port
    // untried.
    EXPECT_LE(std::count(tried.begin(), tried.end(), deadPort), 1);
    for (auto& failure : status_->failures) EXPECT_FALSE(failure.has_value());  // network up: no text

    // The peer cuts the connection: the server is marked failed, and once the list is used up
    // the fallback is connected.
    size_t failuresBefore = status_->failures.size();
    peer_.cutConnections();
    ASSERT_TRUE(waitFor([&] { return status_->failures.size() > failuresBefore; }));
    // Losing the connection also clears the current address.
    EXPECT_FALSE(proxy().curIp.has_value());
    // If the dead port was not tried above, it is tried now and the fallback follows, so again two
    // attempts suffice.
    for (int attempt = 0; attempt < 3 && status_->succeeded < 2; ++attempt) {
        size_t before = status_->failures.size();
        proxy().connetToServer();
        ASSERT_TRUE(waitFor([&] { return status_->succeeded == 2 || status_->failures.size() > before; }));
        tried.push_back(IMSocket::sharedInstance().socketPort());
    }
    EXPECT_EQ(status_->succeeded, 2);
    // The fallback has the same port as the live listed server, so the port alone cannot tell them
    // apart; the emptied list checked below shows that the listed servers were used up.
    EXPECT_EQ(proxy().curIp, IMConnectProxy::fallbackIp());
    EXPECT_EQ(proxy().curPort, peer_.port());
    EXPECT_LE(std::count(tried.begin(), tried.end(), deadPort), 1);
    EXPECT_TRUE(proxy().serverList.has_value() && proxy().serverList->empty());
}

TEST_F(ConnectProxyTest, NoNetworkReportsNoConnectionAndFetchesNothing) {
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::NotReachable);
    proxy().connetToServer();
    // Checked without pumping the loop, so the failure has to be reported before connetToServer
    // returns. Unlike a failed server, it carries a text.
    ASSERT_EQ(status_->failures.size(), 1u);
    EXPECT_EQ(status_->failures[0], fd::Bundle::main().localizedString("No_conn"));
    EXPECT_EQ(http_.requestCount(), 0u);

    // The return of the network is reported through the main loop, without another call to
    // connetToServer.
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(waitFor([&] { return status_->networkBack > 0; }));
}

TEST_F(ConnectProxyTest, UnreachableOrUselessListFallsBackToTheFixedServer) {
    // Three ways to end up without a server: an error status, well-formed XML whose only entry has
    // port 0, and XML that is cut off. In each, a single connetToServer call must reach the
    // fallback.
    const struct {
        const char* name;
        peer::HttpReply reply;
    } cases[] = {
        {"server error", peer::HttpReply::text("", "text/plain", 500)},
        {"no usable entry", peer::HttpReply::text(peer::MessagingPeer::serverListXml({{"10.0.0.9", 0}}), "text/xml")},
        {"not xml", peer::HttpReply::text("<config><servers>", "text/xml")},
    };
    for (const auto& c : cases) {
        proxy().resetForTesting();
        proxy().delegate = status_;
        status_->succeeded = 0;
        // Drops the previous case's route so that only this reply can be served.
        http_.clearRoutes();
        http_.on("GET", IMConnectProxy::kServerListPath, c.reply);
        proxy().connetToServer();
        ASSERT_TRUE(waitFor([&] { return status_->succeeded > 0; })) << c.name;
        EXPECT_EQ(proxy().curIp, "127.0.0.1") << c.name;
        EXPECT_EQ(proxy().curPort, peer_.port()) << c.name;
        proxy().disconnetToServer();
    }
}

TEST_F(ConnectProxyTest, KeepAliveGoesOutAsABareHeader) {
    serveList({{"127.0.0.1", peer_.port()}});
    proxy().connetToServer();
    ASSERT_TRUE(waitFor([&] { return status_->succeeded > 0; }));
    EXPECT_TRUE(proxy().isConnected());
    proxy().connetKeepLive();
    ASSERT_TRUE(peerGot(1));
    auto p = peer_.packets().front();
    // The command is the big-endian word in bytes 8 to 11, so setting byte 11 of a default header
    // to 3 gives the expected keep-alive.
    EXPECT_EQ(p.headerCmd, 3);
    // Exactly the 48 bytes of a keep-alive header.
    EXPECT_EQ(p.header, CSHeader::initWithData().getCSheaderData().replace(11, 1, 1, '\x03'));
    proxy().disconnetToServer();
    EXPECT_FALSE(proxy().curIp.has_value());
    EXPECT_EQ(proxy().curPort, 0);
}

TEST_F(ConnectProxyTest, KeepAliveOnTheLoginsScheduleIsTheExactBareHeader) {
    serveList({{"127.0.0.1", peer_.port()}});
    proxy().connetToServer();
    ASSERT_TRUE(waitFor([&] { return status_->succeeded > 0 && peerHasOurConnection(); }));
    // The login's schedule: first after 1 s, then every 20 s.
    double start = clock_->now();
    // Fires at start + 1, then every 20 seconds. The steps of 1, 20 and 20 land exactly on start +
    // 1, + 21 and + 41.
    auto timer = fd::Timer::scheduledAt(start + 1, 20, true, [&](fd::Timer&) { proxy().connetKeepLive(); });
    const double steps[] = {1, 20, 20};
    size_t expected = 0;
    for (double step : steps) {
        clock_->advance(step);
        ++expected;
        // Waits for each packet before the clock moves on, because the time recorded with it is
        // compared below.
        ASSERT_TRUE(peerGot(expected));
    }
    timer->invalidate();
    CSHeader keepAlive = CSHeader::initWithData();
    keepAlive.cmdInt = CSHeader::HEADER_CMD_KEEPALIVE;
    auto packets = peer_.packets();
    // peerGot only proves at least three packets; this rules out extra ones.
    ASSERT_EQ(packets.size(), 3u);
    const double at[] = {start + 1, start + 21, start + 41};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(packets[i].header, keepAlive.getCSheaderData());
        EXPECT_TRUE(packets[i].body.empty());
        EXPECT_DOUBLE_EQ(packets[i].time, at[i]);
    }
}

TEST_F(ConnectProxyTest, WithoutAListHostTheFallbackIsUsedAndNoOtherServiceIsAsked) {
    // The web API would be sent the ticket with the request: it must never stand in for the list.
    const std::string webApi = ServiceHosts::shared().webApiHost();
    // Points the web API at the HTTP peer, which also has a list route, so a request sent there by
    // mistake would be recorded.
    ServiceHosts::shared().setWebApiHost(http_.baseUrl());
    serveList({{"10.0.0.1", 8080}});
    ServiceAddresses::shared().set(ServiceAddresses::kProductHost, "");
    proxy().connetToServer();
    ASSERT_TRUE(waitFor([&] { return status_->succeeded > 0; }));
    EXPECT_EQ(proxy().curIp, "127.0.0.1");
    EXPECT_EQ(proxy().curPort, peer_.port());
    EXPECT_TRUE(http_.requests().empty());
    // TearDown does not restore this host, so the test does it.
    ServiceHosts::shared().setWebApiHost(webApi);
}

// The local messaging peer runs inside the app, so what any local program sends it must not
// cost the app its memory or a core.
#include "connection/socket/PacketFramer.h"
#include "foundation/TimeoutFactor.h"
#include "peers/messaging/MessagingPeer.h"
#include "tests/connection/PeerClient.h"
#include "wire/user.pb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

static_assert(peer::MessagingPeer::kMaxBodyLength == PacketFramer::kMaxBodyLength,
              "the peer bounds a connection by the framing's own limit");

namespace {

using Client = peer_connection::PeerClient;

std::string request(const std::string& cmd, const std::string& sub, uint32_t seq, const std::string& content) {
    return Client::request(cmd, sub, seq, content);
}

// A header that announces `length` body bytes.
std::string headerFor(uint32_t length) {
    std::string packet = peer::MessagingPeer::packet(2, "");
    for (int at : {20, 24, 28}) {
        packet[at] = static_cast<char>(length >> 24);
        packet[at + 1] = static_cast<char>(length >> 16);
        packet[at + 2] = static_cast<char>(length >> 8);
        packet[at + 3] = static_cast<char>(length);
    }
    return packet;
}

}  // namespace

TEST(MessagingPeerTest, UserQueryReplyIsBoundedWhateverItAsksFor) {
    peer::MessagingPeer peer;
    ASSERT_GT(peer.start(), 0);
    Client client(peer.port());
    ASSERT_TRUE(client.connected());
    CUserQueryReq query;
    for (uint64_t uid = 1; uid <= 6000; ++uid) query.add_query_uids(uid);
    for (uint32_t field = 1; field <= 6000; ++field) query.add_query_fields(field);
    ASSERT_TRUE(client.send(request("user", "query", 7, query.SerializeAsString())));
    CProtocolServerResp reply;
    ASSERT_TRUE(client.readEnvelope(reply));
    CUserQueryResp body;
    ASSERT_TRUE(body.ParseFromString(reply.protocol_content()));
    ASSERT_EQ(body.user_results_size(), 200);
    EXPECT_EQ(body.user_results(0).uid(), 1u);
    EXPECT_EQ(body.user_results(0).field_results_size(), 64);
    EXPECT_LT(reply.ByteSizeLong(), 1u << 20);
}

TEST(MessagingPeerTest, RecordKeepsTheNewestPacketsWithinItsBounds) {
    peer::MessagingPeer peer;
    ASSERT_GT(peer.start(), 0);
    Client client(peer.port());
    ASSERT_TRUE(client.connected());
    std::string keepAlives;
    const std::string keepAlive = peer::MessagingPeer::packet(3, "");
    for (size_t i = 0; i < peer::MessagingPeer::kMaxRecordedPackets + 100; ++i) keepAlives += keepAlive;
    ASSERT_TRUE(client.send(keepAlives + request("mark", "last", 1, "")));
    // The record is only searched once it is full: searching 65,536 packets after each one took
    // most of the wait's ten seconds in the sanitizer build.
    ASSERT_TRUE(peer.waitUntil([&] {
        return peer.packetCount() == peer::MessagingPeer::kMaxRecordedPackets && !peer.packetsOf("mark", "last").empty();
    }));
    EXPECT_EQ(peer.packetCount(), peer::MessagingPeer::kMaxRecordedPackets);
    EXPECT_TRUE(peer.packets().back().is("mark", "last"));

    // Bodies count too, and the envelope parsed from each beside it: the largest packets push out
    // the older ones.
    const std::string big(static_cast<size_t>(peer::MessagingPeer::kMaxBodyLength) - 64, 'x');
    for (uint32_t seq = 1; seq <= 20; ++seq) ASSERT_TRUE(client.send(request("big", "body", seq, big)));
    ASSERT_TRUE(peer.waitUntil([&] {
        auto bigs = peer.packetsOf("big", "body");
        return !bigs.empty() && bigs.back().envelope.seq() == 20;
    }));
    size_t bytes = 0;
    for (const auto& p : peer.packets()) bytes += p.body.size() + p.envelope.ByteSizeLong();
    EXPECT_LE(bytes, peer::MessagingPeer::kMaxRecordedBytes);
    EXPECT_GE(peer.packetsOf("big", "body").size(), peer::MessagingPeer::kMaxRecordedBytes / (2 * big.size()) - 1);
}

TEST(MessagingPeerTest, ConnectionAnnouncingMoreThanTheFramingTakesIsCut) {
    peer::MessagingPeer peer;
    ASSERT_GT(peer.start(), 0);
    {
        // The largest body the framing takes is still read whole.
        Client client(peer.port());
        ASSERT_TRUE(client.connected());
        const std::string whole = headerFor(static_cast<uint32_t>(peer::MessagingPeer::kMaxBodyLength));
        ASSERT_TRUE(client.send(whole + std::string(static_cast<size_t>(peer::MessagingPeer::kMaxBodyLength), 'y')));
        ASSERT_TRUE(peer.waitUntil([&] { return peer.packetCount() == 1; }));
    }
    Client client(peer.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(headerFor(static_cast<uint32_t>(peer::MessagingPeer::kMaxBodyLength) + 1) + "partial"));
    EXPECT_TRUE(client.closedByPeer());
}

// Packets not yet whole hold room in the budget the peers share: a connection whose bytes find
// none is cut, and the room comes back as packets are taken out or their connections close.
TEST(MessagingPeerTest, PartPacketsCountAgainstTheSharedBodyBudget) {
    auto budget = std::make_shared<peer::BodyBudget>(256 * 1024);
    peer::MessagingPeer peer(budget);
    ASSERT_GT(peer.start(), 0);
    const auto announced = static_cast<uint32_t>(peer::MessagingPeer::kMaxBodyLength);
    auto first = std::make_unique<Client>(peer.port());
    ASSERT_TRUE(first->connected());
    ASSERT_TRUE(first->send(headerFor(announced) + std::string(200 * 1024, 'a')));
    ASSERT_TRUE(peer.waitUntil([&] { return budget->held() == 48 + 200 * 1024; }));

    Client second(peer.port());
    ASSERT_TRUE(second.connected());
    ASSERT_TRUE(peer.waitUntil([&] { return peer.openConnections() == 2; }));
    second.send(headerFor(announced) + std::string(100 * 1024, 'b'));
    EXPECT_TRUE(peer.waitUntil([&] { return peer.openConnections() == 1; }));
    EXPECT_EQ(budget->held(), 48u + 200 * 1024);

    first.reset();
    EXPECT_TRUE(peer.waitUntil([&] { return budget->held() == 0; }));
    Client third(peer.port());
    ASSERT_TRUE(third.connected());
    ASSERT_TRUE(third.send(request("mark", "after", 1, std::string(100 * 1024, 'c'))));
    EXPECT_TRUE(peer.waitUntil([&] { return !peer.packetsOf("mark", "after").empty(); }));
    // The packet is recorded before its room is given back.
    EXPECT_TRUE(peer.waitUntil([&] { return budget->held() == 0; }));
}

TEST(MessagingPeerTest, RunningOutOfDescriptorsDoesNotMakeThePeerSpin) {
    peer::MessagingPeer peer;
    ASSERT_GT(peer.start(), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Fill every descriptor up to a lower limit, then free exactly one for the client: the
    // peer's accept finds none left.
    int highest = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (dirent* entry = ::readdir(dir)) highest = std::max(highest, std::atoi(entry->d_name));
        ::closedir(dir);
    }
    rlimit lower = saved;
    lower.rlim_cur = static_cast<rlim_t>(highest + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lower), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    ASSERT_FALSE(fillers.empty());
    ::close(fillers.back());
    fillers.pop_back();
    auto client = std::make_unique<Client>(peer.port());
    const bool connected = client->connected();

    const uint64_t before = peer.loopPasses();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t passes = peer.loopPasses() - before;

    for (int fd : fillers) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(connected);
    EXPECT_LT(passes, 50u);  // resting, not busy
    // Once descriptors are free again the waiting connection is taken.
    EXPECT_TRUE(peer.waitUntil([&] { return peer.openConnections() == 1; }));
}

// A login's check (a password's digest takes a while) runs off the peer's thread: while one is
// being checked, another connection's login is answered; the checked connection's later request
// waits for its login's answer and follows it. The peer notes when it answered the latest login
// (a benchmark's pushes follow it).
TEST(MessagingPeerTest, ALoginBeingCheckedHoldsNoOtherConnection) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> slowChecks{0};
    peer::LoginChecks checks;
    checks.password = [&](const std::string& account, const std::string& password) -> std::optional<uint64_t> {
        if (account == "slow") {
            ++slowChecks;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            return password == "slow-pw" ? std::optional<uint64_t>(7) : std::nullopt;
        }
        return password == "demo1234" ? std::optional<uint64_t>(1) : std::nullopt;
    };
    // What waits behind a login being checked keeps its room in the shared budget.
    auto budget = std::make_shared<peer::BodyBudget>();
    peer::MessagingPeer peer(budget);
    peer.setLoginUser(1, "demo");
    peer.addLoginUser(7, "slow");
    peer.setLoginChecks(checks);
    ASSERT_GT(peer.start(), 0);
    auto login = [](const std::string& account, const std::string& password) {
        CUserLoginReq body;
        body.set_username(account);
        body.set_passwd(password);
        return Client::request("user", "login", 1, body.SerializeAsString(), 4);
    };
    Client slow(peer.port()), demo(peer.port());
    ASSERT_TRUE(slow.connected() && demo.connected());
    const std::string waiting(100 * 1024, 'q');
    ASSERT_TRUE(slow.send(login("slow", "slow-pw") + request("user", "query", 2, waiting)));
    ASSERT_TRUE(peer.waitUntil([&] { return slowChecks == 1 && budget->held() >= waiting.size(); }));
    EXPECT_FALSE(peer.lastLoginAnswered());
    ASSERT_TRUE(demo.send(login("demo", "demo1234")));
    CProtocolServerResp demoReply;
    const bool demoAnswered = demo.readEnvelope(demoReply);
    const auto demoAnsweredAt = peer.lastLoginAnswered();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(demoAnswered);
    EXPECT_EQ(demoReply.code(), peer::MessagingPeer::kLoginAccepted);
    const auto logins = peer.packetsWithHeaderCmd(4);
    ASSERT_EQ(logins.size(), 2u);
    ASSERT_TRUE(demoAnsweredAt);
    EXPECT_GE(*demoAnsweredAt, logins[1].time);
    CProtocolServerResp first, second;
    ASSERT_TRUE(slow.readEnvelope(first));
    EXPECT_EQ(first.sub_cmd(), "login");
    EXPECT_EQ(first.code(), peer::MessagingPeer::kLoginAccepted);
    ASSERT_TRUE(slow.readEnvelope(second));
    EXPECT_EQ(second.sub_cmd(), "query");
    EXPECT_GE(peer.lastLoginAnswered().value_or(0), *demoAnsweredAt);
    EXPECT_TRUE(peer.waitUntil([&] { return budget->held() == 0; }));
}

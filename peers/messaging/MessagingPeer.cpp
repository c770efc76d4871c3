/*
 * Runs a scripted messaging server on a loopback port. One thread polls the listener, a wake
 * descriptor and the clients, cuts their bytes into packets, answers them from the settings and
 * records them for callers to read. Settings and records are shared under State's mutex, while
 * connections belong to that thread, so pushes, cuts and finished login checks reach it as tasks
 * through post. A login is answered at once, or checked on a worker while the connection's later
 * packets are held back. stop ends the thread first and then waits for the checks.
 */
#include "peers/messaging/MessagingPeer.h"

#include "peers/common/MarkupEscape.h"
#include "peers/common/TicketText.h"

#include "foundation/Clock.h"
#include "foundation/OperationQueue.h"
#include "foundation/TimeoutFactor.h"
#include "wire/statis.pb.h"
#include "wire/user.pb.h"
#include "wire/vip.pb.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace peer {

namespace {

// The user id of a ticket ("UID=<digits>&..."), 0 when it has none.
uint64_t ticketUid(const std::string& ticket) {
    const size_t at = ticket.find("UID=");
    if (at == std::string::npos) return 0;
    uint64_t uid = 0;
    // The bound on uid stops the loop before uid * 10 + digit could pass 64 bits; digits beyond
    // that are left out. "UID=42&" gives 4, then 42, and ends at the "&".
    for (size_t i = at + 4; i < ticket.size() && ticket[i] >= '0' && ticket[i] <= '9' && uid < UINT64_MAX / 10; ++i)
        uid = uid * 10 + uint64_t(ticket[i] - '0');
    return uid;
}

constexpr int kHeaderLength = 48;
constexpr uint32_t kMagic = 0x20110708;
// What one connection may hold unread: a header and the longest body the framing takes.
constexpr size_t kMaxBuffered = kHeaderLength + static_cast<size_t>(MessagingPeer::kMaxBodyLength);
// The packets a connection may send while its login is checked.
constexpr size_t kMostHeldPackets = 1024;
// The login checks run at once.
constexpr int kCheckWorkers = 8;
// A user query is answered for this many users and fields at most, whatever it asks.
constexpr int kMaxQueryUsers = 200;
constexpr int kMaxQueryFields = 64;
// While no descriptor is free for a new connection, the listener rests this long.
constexpr int kAcceptPauseMs = 100;

// Writes the highest byte first, the order get32 reads: 0x20110708 becomes the bytes 20 11 07 08.
void put32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

uint32_t get32(const char* p) {
    // char may be signed, so the byte goes through uint8_t; otherwise one of 0x80 or more would
    // spread its sign over the higher bits.
    auto b = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(p[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// A server push of cmd/subCmd, carrying content when there is any.
CProtocolServerResp pushOf(const std::string& cmd, const std::string& subCmd,
                           std::optional<std::string> content = std::nullopt) {
    // seq and code stay unset, since a push answers no request.
    CProtocolServerResp resp;
    resp.set_cmd(cmd);
    resp.set_sub_cmd(subCmd);
    resp.set_type(PACK_TYPE_PUSH);
    if (content) resp.set_protocol_content(std::move(*content));
    return resp;
}

}  // namespace

// Owned jointly by the MessagingPeer and its thread. While a connection is open, the budget holds
// in.size() + heldBytes for it, and the reading, answering and closing code keeps the two in step.
struct MessagingPeer::State {
    State() { checkers.setMaxConcurrentOperationCount(kCheckWorkers); }

    struct Connection {
        int fd = -1;
        // Its number in order of acceptance, from 1. Unlike fd it is not used again, so a late
        // login answer cannot reach another client.
        int index = 0;
        int remotePort = 0;
        std::string in;
        std::string out;
        uint64_t uid = 0;  // the account its login was answered as
        // While its login is checked, what comes after waits, in order.
        bool awaitingLogin = false;
        std::deque<ReceivedPacket> held;
        // What the held packets cost in the budget, their parsed envelopes included.
        size_t heldBytes = 0;
    };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // The newest packets, at most kMaxRecordedPackets of them and kMaxRecordedBytes of bodies.
    std::deque<ReceivedPacket> received;
    size_t receivedBytes = 0;
    // How many of `received` each pair has, so a count costs no pass over the record.
    std::map<std::pair<std::string, std::string>, size_t> receivedCounts;
    uint64_t loopPasses = 0;
    int accepted = 0;
    int open = 0;
    std::vector<int> openPorts;  // the clients' ports of the open connections

    // Script (guarded by mutex).
    uint32_t loginCode = 200000;
    uint64_t loginUid = 0;
    std::string loginName;
    std::map<std::string, uint64_t> loginUsers;  // further accounts, by name
    LoginChecks loginChecks;
    std::optional<double> lastLoginAnswered;
    uint32_t queryCode = 200000;
    std::map<uint64_t, std::string> names;
    uint32_t sendTmpCode = 0;
    // When unset, a reply carries the clock's time at that moment.
    std::optional<uint32_t> sendTmpStamp;
    uint32_t remindCount = 0, recommendCount = 0;
    std::string teamMessage;
    std::vector<CContactInfo> lastContacts;
    // Called with the mutex held, so it must not call this peer's locking methods.
    std::function<bool(uint64_t)> lastContactsOf;
    // Pages for accounts with none of their own left in userPages; a page is used up by one reply.
    std::deque<OfflinePageScript> pages;
    std::map<uint64_t, std::deque<OfflinePageScript>> userPages;
    bool silent = false;
    std::map<std::pair<std::string, std::string>, int> silenced;
    // Packets of a pair met so far, over all connections, leaving out those met while silent.
    // silencedNth and silencedFrom refer to this count.
    std::map<std::pair<std::string, std::string>, int> seen;
    std::map<std::pair<std::string, std::string>, std::vector<int>> silencedNth;
    std::map<std::pair<std::string, std::string>, int> silencedFrom;

    // Peer thread.
    int listenFd = -1;
    // An eventfd that brings the thread out of poll when a task or a stop waits.
    int wakeFd = -1;
    int port = -1;
    // Cleared by stop under the mutex; the loop then ends and post drops new tasks.
    bool running = false;
    std::thread thread;
    std::deque<std::function<void()>> tasks;  // guarded by mutex
    std::vector<Connection> connections;      // peer thread only
    std::chrono::steady_clock::time_point acceptPausedUntil{};  // peer thread only
    // Holds the bytes of the connections' `in`.
    std::shared_ptr<BodyBudget> budget;

    // The login checks (a password's digest takes a while) run on workers of their own, so the
    // peer's thread goes on serving the other connections meanwhile, and one slow check holds
    // no other (up to kCheckWorkers at once).
    fd::OperationQueue checkers;
    bool checking = false;  // guarded by mutex

    // Called from the peer's thread, which stop joins before it clears `checking`, so a job cannot
    // be added behind stop's wait.
    void check(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            if (!checking) return;
        }
        checkers.addOperation(std::move(job));
    }

    // What a packet kept whole holds: its bytes and the envelope parsed from them.
    static size_t costOf(const ReceivedPacket& p) {
        // record adds this on arrival and works it out again on removal, as the login hold does
        // with the budget, so a packet must not change in between.
        return sizeof(ReceivedPacket) + p.header.size() + p.body.size() + p.envelope.ByteSizeLong();
    }

    void record(ReceivedPacket p) {
        {
            std::lock_guard lock(mutex);
            receivedBytes += costOf(p);
            ++receivedCounts[{p.cmd(), p.subCmd()}];
            received.push_back(std::move(p));
            // The oldest go first until both limits hold; a packet larger than the byte limit by
            // itself would be dropped too.
            while (!received.empty() &&
                   (received.size() > kMaxRecordedPackets || receivedBytes > kMaxRecordedBytes)) {
                receivedBytes -= costOf(received.front());
                auto counted = receivedCounts.find({received.front().cmd(), received.front().subCmd()});
                // A pair with nothing left in the record loses its entry, so the map does not grow
                // with pairs long gone.
                if (counted != receivedCounts.end() && --counted->second == 0) receivedCounts.erase(counted);
                received.pop_front();
            }
        }
        // Told after the lock is released, so a waiter in waitUntil does not wake just to block on
        // it.
        changed.notify_all();
    }

    void wake() {
        // The eventfd adds the writes up, so several wakes before one read cost a single pass. The
        // result may be ignored: a counter too full to write is already readable.
        uint64_t one = 1;
        ssize_t rc = ::write(wakeFd, &one, sizeof one);
        (void)rc;
    }

    // Tasks run on the peer's thread in the order posted. After stop they are dropped, and the
    // caller is not told.
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex);
            if (!running) return;
            tasks.push_back(std::move(task));
        }
        wake();
    }

    void run() {
        for (;;) {
            std::deque<std::function<void()>> todo;
            {
                std::lock_guard lock(mutex);
                if (!running) break;
                // Taken out as a batch so the tasks run without the mutex, which some of them lock
                // themselves.
                todo.swap(tasks);
                ++loopPasses;
            }
            // Run before the poll list is built, so a connection a task closes is not polled, and
            // output a task leaves unsent is waited for.
            for (auto& task : todo) task();

            // A listener whose accept failed for want of descriptors stays ready: it is left out
            // of the poll for a while rather than woken for again and again.
            auto now = std::chrono::steady_clock::now();
            const bool acceptPaused = now < acceptPausedUntil;
            int timeoutMs = 1000;
            // The cast cuts off part of a millisecond: with 40.7 ms left, 40 + 1 waits 41 and does
            // not wake too early.
            if (acceptPaused)
                timeoutMs = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(acceptPausedUntil - now).count()) + 1;
            std::vector<pollfd> fds;
            // poll skips a negative descriptor, so the paused listener keeps its slot and the
            // clients still begin at index 2.
            fds.push_back({acceptPaused ? -1 : listenFd, POLLIN, 0});
            fds.push_back({wakeFd, POLLIN, 0});
            // POLLOUT is asked for only while output waits; an idle socket is nearly always
            // writable and would end the poll at once.
            for (auto& c : connections)
                fds.push_back({c.fd, static_cast<short>(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
            int n = ::poll(fds.data(), fds.size(), timeoutMs);
            if (n < 0 && errno != EINTR) break;
            // A timeout or a signal: there is nothing to read, but the next pass looks at
            // `running` and the tasks again.
            if (n <= 0) continue;
            // Reading sets the eventfd back to zero; left unread, it would end later polls at
            // once.
            if (fds[1].revents & POLLIN) {
                uint64_t value;
                ssize_t rc = ::read(wakeFd, &value, sizeof value);
                (void)rc;
            }
            // New connections may move the vector's elements, so the loop below looks each one up
            // again by descriptor.
            if (fds[0].revents & POLLIN) acceptAll();
            // Closing waits until the loop is done, so the descriptors in fds keep their meaning
            // throughout.
            std::vector<int> closed;
            for (size_t i = 2; i < fds.size(); ++i) {
                auto* c = find(fds[i].fd);
                if (!c) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (!readFrom(*c)) {
                        closed.push_back(c->fd);
                        continue;
                    }
                }
                if (fds[i].revents & POLLOUT) {
                    if (!flush(*c)) closed.push_back(c->fd);
                }
            }
            for (int fd : closed) close(fd);
        }
        for (auto& c : connections) {
            ::close(c.fd);
            budget->give(c.in.size() + c.heldBytes);
        }
        connections.clear();
    }

    Connection* find(int fd) {
        for (auto& c : connections)
            if (c.fd == fd) return &c;
        return nullptr;
    }

    void acceptAll() {
        for (;;) {
            sockaddr_in remote{};
            socklen_t remoteLen = sizeof remote;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&remote), &remoteLen, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors or memory: the listener stays ready, hence the pause. Other
                // errors, such as EAGAIN when the queue is empty, just end the loop.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    acceptPausedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
                return;
            }
            // Small replies leave at once instead of waiting to be joined with later ones.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Connection c;
            c.fd = fd;
            c.remotePort = ntohs(remote.sin_port);
            {
                std::lock_guard lock(mutex);
                c.index = ++accepted;
                ++open;
                openPorts.push_back(c.remotePort);
            }
            changed.notify_all();
            connections.push_back(std::move(c));
        }
    }

    void close(int fd) {
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            if (it->fd != fd) continue;
            ::close(it->fd);
            budget->give(it->in.size() + it->heldBytes);
            // Copied because erase destroys the element `it` refers to.
            int port = it->remotePort;
            connections.erase(it);
            {
                std::lock_guard lock(mutex);
                --open;
                auto at = std::find(openPorts.begin(), openPorts.end(), port);
                if (at != openPorts.end()) openPorts.erase(at);
            }
            changed.notify_all();
            return;
        }
    }

    // close erases from the vector, hence the front again each time instead of an iterator.
    void closeAll() {
        while (!connections.empty()) close(connections.front().fd);
    }

    bool readFrom(Connection& c) {
        char chunk[64 * 1024];
        for (;;) {
            ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                // The room is taken before the bytes are stored, and a refusal cuts the
                // connection.
                if (!budget->take(static_cast<size_t>(n), wholeAfter(c, chunk, static_cast<size_t>(n)))) return false;
                c.in.append(chunk, static_cast<size_t>(n));
                // Packets are taken out as they complete, so the buffer never holds more than
                // one packet the framing would take.
                if (!takePackets(c)) return false;
                continue;
            }
            if (n == 0) return false;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return false;
        }
        // The replies queued while reading are sent here; what the socket does not take waits for
        // POLLOUT.
        return flush(c);
    }

    // What the connection holds once `chunk` is added: at least the packet its first header
    // declares, so a large packet does not use the room kept for small requests.
    static size_t wholeAfter(const Connection& c, const char* chunk, size_t n) {
        constexpr size_t kHead = kHeaderLength;
        size_t whole = c.heldBytes + c.in.size() + n;
        // Until the header is whole there is no length to go by, just the bytes at hand.
        if (c.in.size() + n < kHead) return whole;
        char header[kHead];
        // The header may be split between buffer and chunk: with 20 bytes buffered, 28 more come
        // from the chunk.
        const size_t have = std::min(c.in.size(), kHead);
        std::memcpy(header, c.in.data(), have);
        std::memcpy(header + have, chunk, kHead - have);
        const auto length = static_cast<int32_t>(get32(header + 20));
        // A first chunk of 60 bytes that declares a body of 100 gives 148. The cap bounds what an
        // overlong length, which takePackets then refuses, can ask for.
        if (length > 0) whole = std::max(whole, c.heldBytes + kHead + std::min<size_t>(static_cast<size_t>(length), kMaxBuffered));
        return whole;
    }

    // False when the client broke the framing (the connection is then cut).
    bool takePackets(Connection& c) {
        // pos is how far packets have been taken out of the buffer; heldNow is the part of that
        // whose room stays taken because the packets are held.
        size_t pos = 0, heldNow = 0;
        bool kept = true;
        while (kept && c.in.size() - pos >= kHeaderLength) {
            const char* h = c.in.data() + pos;
            auto length = static_cast<int32_t>(get32(h + 20));
            // A length with the top bit set reads as negative and is refused like one past the
            // limit. After a bad header there is no telling where the next packet starts, so the
            // connection goes.
            if (get32(h + 4) != kMagic || length < 0 || length > kMaxBodyLength) {
                kept = false;
                break;
            }
            // The body is not all here yet: the packet stays in the buffer until more arrives.
            if (c.in.size() - pos < kHeaderLength + static_cast<size_t>(length)) break;
            ReceivedPacket p;
            p.time = fd::clock().now();
            p.connection = c.index;
            p.headerCmd = static_cast<int32_t>(get32(h + 8));
            p.orgLen = length;
            p.header.assign(h, kHeaderLength);
            p.body.assign(h + kHeaderLength, static_cast<size_t>(length));
            // A body that does not parse does not cut the connection; the packet is flagged and
            // goes on with what was parsed.
            p.envelopeComplete = p.envelope.ParseFromString(p.body);
            const size_t raw = kHeaderLength + static_cast<size_t>(length);
            pos += raw;
            if (c.awaitingLogin) {
                // A held packet keeps its room in the budget until it is answered, its parsed
                // copy included.
                const size_t cost = costOf(p);
                // The raw bytes were paid for in readFrom, so only the rest is taken: a packet of
                // 148 bytes costing 600 takes 452 more.
                if (cost > raw && !budget->take(cost - raw, c.heldBytes + cost)) {
                    kept = false;
                    // Put back, so the packet stays in the buffer and its bytes are given back
                    // when the connection closes.
                    pos -= raw;
                    break;
                }
                c.heldBytes += cost;
                heldNow += raw;
                c.held.push_back(p);
                record(std::move(p));
                // The packet that passes a limit is still held and recorded; then the connection
                // is cut.
                kept = c.heldBytes <= kMaxBuffered && c.held.size() <= kMostHeldPackets;
                continue;
            }
            // Answered before it is recorded, so a caller that sees the packet in the record
            // finds, for instance, its offline page already taken.
            answer(c, p);
            record(std::move(p));
        }
        // What was taken out leaves the buffer and, unless held, the budget, on every way out, so
        // closing gives back only what stays.
        c.in.erase(0, pos);
        // With 500 bytes taken out and 148 of them held, 352 go back.
        budget->give(pos - heldNow);
        // A large packet's room goes back once it is taken out.
        if (c.in.empty() && c.in.capacity() > kHeaderLength + 64 * 1024) std::string().swap(c.in);
        return kept && c.in.size() <= kMaxBuffered;
    }

    // True also when the socket is full: the rest stays in `out` and goes when poll reports
    // POLLOUT. False means the connection is broken and has to be closed.
    bool flush(Connection& c) {
        while (!c.out.empty()) {
            // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE, which
            // by default ends the process.
            ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.out.erase(0, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            return false;
        }
        return true;
    }

    static void reply(Connection& c, const ReceivedPacket& p, uint32_t code, const std::string& body) {
        CProtocolServerResp resp;
        resp.set_cmd(p.envelope.cmd());
        resp.set_sub_cmd(p.envelope.sub_cmd());
        // Echoes the request's number, which ties the reply to its request.
        resp.set_seq(p.envelope.seq());
        resp.set_code(code);
        resp.set_type(PACK_TYPE_REPLY);
        resp.set_protocol_content(body);
        c.out += MessagingPeer::packet(p.headerCmd, resp.SerializeAsString());
    }

    void noteLoginAnswered() {
        std::lock_guard lock(mutex);
        lastLoginAnswered = fd::clock().now();
    }

    // The name an account logs in under; empty for one not set.
    std::string loginNameOf(uint64_t uid) const {
        // The caller holds the mutex. The set account is tried first, then the added ones in order
        // of name.
        if (uid == loginUid && !loginName.empty()) return loginName;
        for (const auto& [name, known] : loginUsers)
            if (known == uid) return name;
        return {};
    }

    Connection* byIndex(int index) {
        for (auto& c : connections)
            if (c.index == index) return &c;
        return nullptr;
    }

    // A login answered as the account its password or ticket proves, in the order the client
    // fills the fields: an account and password, else a cookie, else a ticket. `lock` holds the
    // mutex, which the checks run without, on the checker's thread; the connection's later
    // packets wait for the answer.
    void answerCheckedLogin(Connection& c, const ReceivedPacket& p, std::unique_lock<std::mutex> lock) {
        // Copied under the lock: a setting changed during the check does not touch this login.
        const LoginChecks checks = loginChecks;
        const uint32_t acceptedCode = loginCode;
        CUserLoginReq request;
        const bool parsed = request.ParseFromString(p.envelope.protocol_content());
        // The account the name belongs to here, if there is one; the password check must prove
        // this same account.
        std::optional<uint64_t> named;
        if (parsed && !request.username().empty()) {
            if (request.username() == loginName && !loginName.empty()) named = loginUid;
            else if (auto known = loginUsers.find(request.username()); known != loginUsers.end()) named = known->second;
        }
        // check locks the mutex itself, so it has to be free by then.
        lock.unlock();
        // Set before the job starts, so packets behind the login, even in the same chunk, are
        // held.
        c.awaitingLogin = true;
        // The worker gets copies and the connection's index, not `c`: connections belong to the
        // peer's thread and may move or close meanwhile.
        check([this, checks, acceptedCode, parsed, request, named, index = c.index, p] {
            std::optional<uint64_t> proven;
            // Stands when the request does not parse or carries no credentials at all.
            uint32_t refusal = kSessionRefused;
            if (parsed && !request.username().empty()) {
                refusal = named ? kWrongPassword : kUnknownAccount;
                const auto holder = named && checks.password ? checks.password(request.username(), request.passwd())
                                                             : std::nullopt;
                // A password that proves some other account than the named one is refused as
                // wrong.
                if (holder && holder == named) proven = holder;
            } else if (parsed && (!request.cookie().empty() || !request.ppu().empty())) {
                const bool cookie = !request.cookie().empty();
                refusal = cookie ? kCookieRefused : kTicketRefused;
                const std::string text = cookie ? request.cookie() : request.ppu();
                // The check gets the value ppuCookieValue finds in the text, or the whole text
                // when it finds none. Without a ticket check nothing is proven and the login is
                // refused.
                if (checks.ticket) proven = checks.ticket(ppuCookieValue(text).value_or(text));
            }
            const uint32_t code = proven ? acceptedCode : refusal;
            // Back to the peer's thread, the one that may touch connections.
            post([this, index, p, code, uid = proven.value_or(0)] { answerLogin(index, p, code, uid); });
        });
    }

    // The checked login's answer, on the peer's thread; then what waited behind it.
    void answerLogin(int index, const ReceivedPacket& p, uint32_t code, uint64_t uid) {
        // The client may have gone during the check; then there is nobody to answer.
        Connection* c = byIndex(index);
        if (!c) return;
        CUserLoginResp body;
        // A refused login is answered with an empty body and the refusal's code. The lock ends
        // with this block, as noteLoginAnswered takes it again.
        if (uid != 0) {
            std::lock_guard lock(mutex);
            body.set_uid(uid);
            body.set_username(loginNameOf(uid));
        }
        // Becomes 0 on a refusal, even if an earlier login on this connection was accepted.
        c->uid = uid;
        reply(*c, p, code, body.SerializeAsString());
        noteLoginAnswered();
        // Written at once, not at the loop's next pass (a failed write shows there).
        flush(*c);
        c->awaitingLogin = false;
        // A held packet may be another login to check. It sets awaitingLogin again, which stops
        // the loop with the rest still waiting in order.
        while (!c->awaitingLogin && !c->held.empty()) {
            ReceivedPacket next = std::move(c->held.front());
            c->held.pop_front();
            const size_t cost = costOf(next);
            c->heldBytes -= std::min(cost, c->heldBytes);
            budget->give(cost);
            // Not recorded here: takePackets did that on arrival.
            answer(*c, next);
        }
    }

    void answer(Connection& c, const ReceivedPacket& p) {
        // Keep-alive and logout carry no envelope to answer.
        if (p.headerCmd == 3 || p.headerCmd == 5) return;
        // A lock that can be released early: the branches let it go once they have read the
        // settings, and a checked login hands it on.
        std::unique_lock lock(mutex);
        // Stands before the counting, so packets met while silent do not move the ordinals.
        if (silent) return;
        auto key = std::make_pair(p.envelope.cmd(), p.envelope.sub_cmd());
        // The first packet of a pair gets 1. The count goes on over new connections and over
        // clearPackets.
        int ordinal = ++seen[key];
        auto nth = silencedNth.find(key);
        if (nth != silencedNth.end()) {
            for (int n : nth->second)
                if (n == ordinal) return;
        }
        auto from = silencedFrom.find(key);
        if (from != silencedFrom.end() && ordinal >= from->second) return;
        auto it = silenced.find(key);
        if (it != silenced.end() && it->second > 0) {
            // Used up just by packets the two rules above let through. After silenceNext with 2,
            // two go unanswered and the third is answered.
            if (--it->second == 0) silenced.erase(it);
            return;
        }
        if (p.headerCmd == 4) {
            if (loginChecks.password || loginChecks.ticket) {
                answerCheckedLogin(c, p, std::move(lock));
                return;
            }
            CUserLoginResp body;
            // The set account is the default; an added one that the name or ticket matches
            // replaces it below.
            body.set_uid(loginUid);
            body.set_username(loginName);
            CUserLoginReq request;
            if (!loginUsers.empty() && request.ParseFromString(p.envelope.protocol_content())) {
                // An account login names the user, a ticket login carries "UID=<id>".
                const uint64_t byTicket = ticketUid(request.ppu());
                // byTicket must not be 0, or a login without a ticket id would match an added
                // account whose uid is 0.
                for (const auto& [name, uid] : loginUsers) {
                    if (request.username() == name || (byTicket != 0 && byTicket == uid)) {
                        body.set_uid(uid);
                        body.set_username(name);
                        break;
                    }
                }
            }
            uint32_t code = loginCode;
            // Kept whatever loginCode says; offline pages and last contacts are chosen by it.
            c.uid = body.uid();
            lock.unlock();
            reply(c, p, code, body.SerializeAsString());
            noteLoginAnswered();
            return;
        }
        const auto& cmd = p.envelope.cmd();
        const auto& sub = p.envelope.sub_cmd();
        if (cmd == "msg" && sub == "get_offline_msg") {
            OfflinePageScript page;
            // The account's own pages come first, then the shared ones. With neither, a default
            // page is answered.
            auto own = userPages.find(c.uid);
            if (own != userPages.end() && !own->second.empty()) {
                page = std::move(own->second.front());
                own->second.pop_front();
            } else if (!pages.empty()) {
                page = std::move(pages.front());
                pages.pop_front();
            }
            // The page is out of the queue by now, so the rest needs no lock, and `delivered` may
            // call the peer without blocking on it.
            lock.unlock();
            CMsgGetOfflineMsgResp body;
            for (const auto& envelope : page.envelopes) {
                auto* data = body.add_msgs();
                std::string bytes = envelope.SerializeAsString();
                data->set_msg_len(static_cast<uint32_t>(bytes.size()));
                data->set_msg_body(bytes);
            }
            body.set_last_msg_time(page.lastMsgTime);
            body.set_last_msg_id(page.lastMsgId);
            reply(c, p, page.code, body.SerializeAsString());
            // Called when the reply is queued, before it has been sent.
            if (page.delivered) page.delivered();
        } else if (cmd == "user" && sub == "query") {
            CUserQueryReq req;
            req.ParseFromString(p.envelope.protocol_content());
            CUserQueryResp body;
            // A query may ask for any number of users by any number of fields: the reply is
            // kept to a bounded size instead of their product.
            const int users = std::min(req.query_uids_size(), kMaxQueryUsers);
            const int fields = std::min(req.query_fields_size(), kMaxQueryFields);
            // At the caps the reply has 200 * 64 = 12,800 field values; users and fields past them
            // are left out.
            for (int u = 0; u < users; ++u) {
                const uint64_t uid = req.query_uids(u);
                auto* result = body.add_user_results();
                result->set_uid(uid);
                for (int f = 0; f < fields; ++f) {
                    const uint32_t field = req.query_fields(f);
                    auto* value = result->add_field_results();
                    value->set_field(field);
                    // A user without a set name gets one made from the id: 42 becomes "user42".
                    if (field == 2) {
                        auto name = names.find(uid);
                        value->set_info_value(name != names.end() ? name->second : "user" + std::to_string(uid));
                    } else if (field == 27) {
                        value->set_info_value("1");
                    } else {
                        value->set_info_value("0");
                    }
                }
            }
            uint32_t code = queryCode;
            lock.unlock();
            reply(c, p, code, body.SerializeAsString());
        } else if (cmd == "msg" && sub == "send_tmp") {
            CMsgSendTmpResp body;
            body.set_msg_time_stamp(sendTmpStamp.value_or(static_cast<uint32_t>(fd::clock().now())));
            uint32_t code = sendTmpCode;
            lock.unlock();
            reply(c, p, code, body.SerializeAsString());
        } else if (cmd == "vip" && sub == "get_recommend_count") {
            CGetRecommendCountResp body;
            body.set_remind_count(remindCount);
            body.set_recommend_count(recommendCount);
            lock.unlock();
            reply(c, p, 0, body.SerializeAsString());
        } else if (cmd == "statis" && sub == "tessel") {
            CStatisTessQueryResp body;
            body.set_message_content(teamMessage);
            lock.unlock();
            reply(c, p, 0, body.SerializeAsString());
        } else if (cmd == "user" && sub == "last_contacts") {
            CUserLastContactsResp body;
            if (!lastContactsOf || lastContactsOf(c.uid))
                for (const auto& contact : lastContacts) *body.add_contactinfos() = contact;
            lock.unlock();
            reply(c, p, 0, body.SerializeAsString());
        } else {
            // Whatever has no branch above is answered with code 0 and no content, so the client
            // is not left waiting.
            lock.unlock();
            reply(c, p, 0, std::string());
        }
    }

    void broadcast(const std::string& bytes) {
        std::vector<int> closed;
        for (auto& c : connections) {
            // Appended behind what is still unsent, so a push cannot land in the middle of a
            // reply.
            c.out += bytes;
            if (!flush(c)) closed.push_back(c.fd);
        }
        // close erases from the vector the loop above walks, so it waits until here.
        for (int fd : closed) close(fd);
    }
};

MessagingPeer::MessagingPeer(std::shared_ptr<BodyBudget> budget) : state_(std::make_shared<State>()) {
    // Without a budget given, this peer gets one to itself.
    state_->budget = budget ? std::move(budget) : std::make_shared<BodyBudget>();
}

MessagingPeer::~MessagingPeer() { stop(); }

// Returns the port, or -1 when the socket cannot be made or bound. A call while running returns
// the port in use and ignores the argument.
int MessagingPeer::start(int port) {
    auto& s = *state_;
    if (s.running) return s.port;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Lets a restart bind a port on which old connections still linger in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Loopback alone, so clients on other machines cannot connect.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    // Port 0 asks the system for a free one; getsockname tells which it was.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    s.listenFd = fd;
    s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s.port = ntohs(addr.sin_port);
    // Set before the thread begins, as run ends at once when it finds this false.
    s.running = true;
    s.thread = std::thread([state = state_] { state->run(); });
    {
        std::lock_guard lock(s.mutex);
        s.checking = true;
    }
    return s.port;
}

// The order matters: thread, checks, descriptors. After the join no further check is added, after
// the wait none is running, and the descriptors are closed once the loop that polls them is over.
// A check that finishes meanwhile calls post, which drops its answer.
void MessagingPeer::stop() {
    auto& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (!s.running) return;
        s.running = false;
    }
    // Without it the thread could sleep in poll for up to a second more.
    s.wake();
    if (s.thread.joinable()) s.thread.join();
    {
        std::lock_guard lock(s.mutex);
        s.checking = false;
    }
    // The checks may call what goes after the peer: none outlives stop().
    s.checkers.cancelAllOperations();
    s.checkers.waitUntilAllOperationsAreFinished();
    ::close(s.listenFd);
    ::close(s.wakeFd);
    s.listenFd = s.wakeFd = -1;
    std::lock_guard lock(s.mutex);
    // run closes the connections on its way out without counting them off, so it is done here.
    s.open = 0;
    s.openPorts.clear();
}

// The port of the last successful start, kept after stop; -1 before the first.
int MessagingPeer::port() const { return state_->port; }

// For accepted logins: a refused check answers with a code of its own.
void MessagingPeer::setLoginCode(uint32_t code) {
    std::lock_guard lock(state_->mutex);
    state_->loginCode = code;
}

// The account answered to a login that matches no added one, while no checks are set.
void MessagingPeer::setLoginUser(uint64_t uid, std::string username) {
    std::lock_guard lock(state_->mutex);
    state_->loginUid = uid;
    state_->loginName = std::move(username);
}

// Keyed by name: adding a name again replaces its id, and one id may have several names.
void MessagingPeer::addLoginUser(uint64_t uid, std::string username) {
    std::lock_guard lock(state_->mutex);
    state_->loginUsers[std::move(username)] = uid;
}

// With both functions empty, logins are answered without a check.
void MessagingPeer::setLoginChecks(LoginChecks checks) {
    std::lock_guard lock(state_->mutex);
    state_->loginChecks = std::move(checks);
}

void MessagingPeer::setQueryCode(uint32_t code) {
    std::lock_guard lock(state_->mutex);
    state_->queryCode = code;
}

void MessagingPeer::setDisplayName(uint64_t uid, std::string name) {
    std::lock_guard lock(state_->mutex);
    state_->names[uid] = std::move(name);
}

void MessagingPeer::setSendTmpCode(uint32_t code) {
    std::lock_guard lock(state_->mutex);
    state_->sendTmpCode = code;
}

void MessagingPeer::setSendTmpTimeStamp(uint32_t stamp) {
    std::lock_guard lock(state_->mutex);
    state_->sendTmpStamp = stamp;
}

void MessagingPeer::setRecommendCounts(uint32_t remind, uint32_t recommend) {
    std::lock_guard lock(state_->mutex);
    state_->remindCount = remind;
    state_->recommendCount = recommend;
}

void MessagingPeer::setTeamMessage(std::string jsonText) {
    std::lock_guard lock(state_->mutex);
    state_->teamMessage = std::move(jsonText);
}

// `whose` decides by the connection's uid who gets the list; the others get an empty one. Left
// empty itself, it lets everyone have the list.
void MessagingPeer::setLastContacts(std::vector<CContactInfo> contacts, std::function<bool(uint64_t)> whose) {
    std::lock_guard lock(state_->mutex);
    state_->lastContacts = std::move(contacts);
    state_->lastContactsOf = std::move(whose);
}

void MessagingPeer::enqueueOfflinePage(OfflinePageScript page) {
    std::lock_guard lock(state_->mutex);
    state_->pages.push_back(std::move(page));
}

// Served before the shared pages, in the order queued. A connection that has not logged in has uid
// 0.
void MessagingPeer::enqueueOfflinePageFor(uint64_t uid, OfflinePageScript page) {
    std::lock_guard lock(state_->mutex);
    state_->userPages[uid].push_back(std::move(page));
}

CProtocolServerResp MessagingPeer::chatEnvelope(const std::string& subCmd, const CMsgPBContent& message) {
    return pushOf("msg", subCmd, message.SerializeAsString());
}

CProtocolServerResp MessagingPeer::systemEnvelope(const CPushMsgPBContent& message) {
    return pushOf("msg", "push_notify", message.SerializeAsString());
}

void MessagingPeer::setSilent(bool silent) {
    std::lock_guard lock(state_->mutex);
    state_->silent = silent;
}

// Adds to what is left from earlier calls: 2 and then 1 leave three packets unanswered.
void MessagingPeer::silenceNext(const std::string& cmd, const std::string& subCmd, int count) {
    std::lock_guard lock(state_->mutex);
    state_->silenced[{cmd, subCmd}] += count;
}

// n counts from the first packet of the pair the peer has met, not from this call: with three met
// already, the next is number 4.
void MessagingPeer::silenceNth(const std::string& cmd, const std::string& subCmd, int n) {
    std::lock_guard lock(state_->mutex);
    state_->silencedNth[{cmd, subCmd}].push_back(n);
}

// A later call for the same pair replaces n, while silenceNth gathers its numbers.
void MessagingPeer::silenceFrom(const std::string& cmd, const std::string& subCmd, int n) {
    std::lock_guard lock(state_->mutex);
    state_->silencedFrom[{cmd, subCmd}] = n;
}

// Serialized here, so the caller may change the envelope afterwards. It goes to the connections
// open when the task runs, logged in or not; a client that connects later does not get it.
void MessagingPeer::pushEnvelope(const CProtocolServerResp& envelope, int32_t headerCmd) {
    std::string bytes = packet(headerCmd, envelope.SerializeAsString());
    // A bare pointer, because the task lies in State's own queue: a shared one there would keep
    // State alive through itself.
    state_->post([state = state_.get(), bytes] { state->broadcast(bytes); });
}

void MessagingPeer::pushChat(const CMsgPBContent& message, bool temporary) {
    pushEnvelope(chatEnvelope(temporary ? "tmp_notify" : "notify", message));
}

void MessagingPeer::pushAckTmpNotify(const CMsgAckContent& ack) {
    pushEnvelope(pushOf("msg", "ack_tmp_notify", ack.SerializeAsString()));
}

void MessagingPeer::pushSystemMessage(const CPushMsgPBContent& message) { pushEnvelope(systemEnvelope(message)); }

void MessagingPeer::pushRemind(const CWebRemindContent& remind) {
    pushEnvelope(pushOf("web", "remind_notify", remind.SerializeAsString()));
}

// tid and the values are escaped but the names are not, so a name must already be fit for an XML
// element.
std::string MessagingPeer::recruitNoticeBody(const std::string& tid, const NoticeFields& fields) {
    std::string body = "<msg tid=\"" + xmlEscaped(tid) + "\">";
    for (const auto& [name, value] : fields) body += "<" + name + ">" + xmlEscaped(value) + "</" + name + ">";
    return body + "</msg>";
}

CPushMsgPBContent MessagingPeer::recruitNotice(const std::string& tid, const NoticeFields& fields, uint64_t msgId,
                                               uint32_t time) {
    CPushMsgPBContent message;
    message.set_msg_type(2);
    message.set_msg_id(msgId);
    message.set_time(time);
    message.set_msg_data(recruitNoticeBody(tid, fields));
    return message;
}

void MessagingPeer::pushRecruitNotice(const std::string& tid, const NoticeFields& fields, uint64_t msgId,
                                      uint32_t time) {
    pushSystemMessage(recruitNotice(tid, fields, msgId, time));
}

// dataType comes first, then the fields of that type, with sortid as text. The exact "zpstates" is
// tested before the prefix, so just the longer types that begin with it fall to the shorter list.
// An unlisted type gets dataType alone.
MessagingPeer::NoticeFields MessagingPeer::recruitNoticeFields(const std::string& dataType, int64_t sortid) {
    const std::string stamp = std::to_string(sortid);
    NoticeFields fields{{"dataType", dataType}};
    auto add = [&](NoticeFields more) { fields.insert(fields.end(), more.begin(), more.end()); };
    if (dataType == "jobsysmiscrecu")
        add({{"updatetime", stamp}, {"title", "微招聘有新的求职者"}, {"content", "3位求职者看了您的微招聘"},
             {"url", "http://127.0.0.1/tessel/smalljob.html?id=2"}, {"urltitle", "去看看"}});
    else if (dataType == "zpmodifyreason")
        add({{"sortid", stamp}, {"jobid", "7301"}, {"title", "服务员"}, {"reason", "职位描述含有联系方式"}});
    else if (dataType == "zpstateapprove")
        add({{"sortid", stamp}, {"stateid", "9401"}, {"title", "动态审核未通过"}, {"content", "您的动态含有广告内容"}});
    else if (dataType == "zpdownload" || dataType == "zptalents")
        add({{"sortid", stamp}});
    else if (dataType == "zpquickrecruit")
        add({{"sortid", stamp}, {"name", "刘洋"}, {"age", "25"}, {"sex", "1"}, {"jname", "服务员"}, {"exp", "1-3年"},
             {"update", stamp}});
    else if (dataType == "zpstates")
        add({{"sortid", stamp}, {"stateid", "9402"}, {"num", "1"}, {"name", "周老板"}, {"content", "店里新到一批桌椅，欢迎同行来看"},
             {"uid", "700902"}});
    else if (dataType.rfind("zpstates", 0) == 0)
        add({{"sortid", stamp}, {"stateid", "9402"}, {"num", "1"}, {"uid", "700902"}});
    return fields;
}

// url and type are left out when empty, not sent as empty elements.
MessagingPeer::NoticeFields MessagingPeer::systemNoticeFields(const std::string& title, const std::string& body,
                                                              const std::string& url, const std::string& type) {
    NoticeFields fields{{"title", title}, {"body", body}};
    if (!url.empty()) fields.emplace_back("url", url);
    if (!type.empty()) fields.emplace_back("type", type);
    return fields;
}

// Sends the notice and leaves the connections open; cutConnections closes them.
void MessagingPeer::pushKickout() {
    pushEnvelope(pushOf("user", "kickout"));
}

void MessagingPeer::pushChatBurst(uint64_t from, uint64_t to, uint64_t firstId, size_t count) {
    // Built inside the task, so the peer's thread serves no one else until the burst is queued. A
    // firstId of 100 and a count of 3 give ids 100 to 102, with times rising by one from
    // 1700000000.
    state_->post([state = state_.get(), from, to, firstId, count] {
        std::string bytes;
        CMsgPBContent message;
        message.set_from_uid(from);
        message.set_to_uid(to);
        message.set_msg_type(1);
        message.set_from_source_type(2);
        for (size_t i = 0; i < count; ++i) {
            uint64_t id = firstId + i;
            message.set_msg_id(id);
            message.set_time(1700000000 + i);
            message.set_time32(static_cast<uint32_t>(1700000000 + i));
            message.set_msg_data("<?xml version=\"1.0\"?><msg n=\"peer\"><text c=\"burst " + std::to_string(id) +
                                 "\"/></msg>");
            bytes += packet(2, chatEnvelope("notify", message).SerializeAsString());
            // Sent in pieces, so the whole burst is not gathered in this string first.
            if (bytes.size() > 256 * 1024) {
                state->broadcast(bytes);
                bytes.clear();
            }
        }
        if (!bytes.empty()) state->broadcast(bytes);
    });
}

// Sent as given, with no header added and no check, so it can also carry a broken or partial
// packet.
void MessagingPeer::sendRaw(const std::string& bytes) {
    state_->post([state = state_.get(), bytes] { state->broadcast(bytes); });
}

// The layout takePackets reads: magic at byte 4, command at 8, body length at 20. Four numbers
// fill 16 bytes, the four raw bytes bring it to 20, and the seven numbers after them end at 48,
// which is kHeaderLength.
std::string MessagingPeer::packet(int32_t headerCmd, const std::string& body) {
    std::string out;
    out.reserve(kHeaderLength + body.size());
    auto length = static_cast<uint32_t>(body.size());
    put32(out, 2);
    put32(out, kMagic);
    put32(out, static_cast<uint32_t>(headerCmd));
    put32(out, 0);
    out += std::string("\x05\x01\x01\x01", 4);
    put32(out, length);
    put32(out, length);
    put32(out, length);
    put32(out, 2);
    put32(out, 0);
    put32(out, 1);
    put32(out, 4);
    out += body;
    return out;
}

// Returns before the cut: the connections close when the thread reaches the task.
void MessagingPeer::cutConnections() {
    state_->post([state = state_.get()] { state->closeAll(); });
}

// Copies made under the lock, so the result stays valid while the record moves on.
std::vector<ReceivedPacket> MessagingPeer::packets() const {
    std::lock_guard lock(state_->mutex);
    return {state_->received.begin(), state_->received.end()};
}

std::vector<ReceivedPacket> MessagingPeer::packetsOf(const std::string& cmd, const std::string& subCmd) const {
    std::vector<ReceivedPacket> out;
    std::lock_guard lock(state_->mutex);
    for (const auto& p : state_->received)
        if (p.is(cmd, subCmd)) out.push_back(p);
    return out;
}

// Counts what is still in the record: the number falls when old packets are dropped or
// clearPackets is called.
size_t MessagingPeer::countOf(const std::string& cmd, const std::string& subCmd) const {
    std::lock_guard lock(state_->mutex);
    auto counted = state_->receivedCounts.find({cmd, subCmd});
    return counted == state_->receivedCounts.end() ? 0 : counted->second;
}

std::vector<ReceivedPacket> MessagingPeer::packetsWithHeaderCmd(int32_t headerCmd) const {
    std::vector<ReceivedPacket> out;
    std::lock_guard lock(state_->mutex);
    for (const auto& p : state_->received)
        if (p.headerCmd == headerCmd) out.push_back(p);
    return out;
}

std::optional<double> MessagingPeer::lastLoginAnswered() const {
    std::lock_guard lock(state_->mutex);
    return state_->lastLoginAnswered;
}

size_t MessagingPeer::packetCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->received.size();
}

// The three are reset together, or the totals would no longer match the packets. The ordinals in
// `seen` go on.
void MessagingPeer::clearPackets() {
    std::lock_guard lock(state_->mutex);
    state_->received.clear();
    state_->receivedBytes = 0;
    state_->receivedCounts.clear();
}

// An idle peer adds about one a second, the timeout of its poll.
uint64_t MessagingPeer::loopPasses() const {
    std::lock_guard lock(state_->mutex);
    return state_->loopPasses;
}

// Does not fall when connections close or the peer stops.
int MessagingPeer::acceptedConnections() const {
    std::lock_guard lock(state_->mutex);
    return state_->accepted;
}

bool MessagingPeer::hasConnectionFrom(int clientPort) const {
    std::lock_guard lock(state_->mutex);
    return std::find(state_->openPorts.begin(), state_->openPorts.end(), clientPort) != state_->openPorts.end();
}

int MessagingPeer::openConnections() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

// cond runs without the mutex, so it may call the readers above. It is tried before the deadline
// is looked at, so at least once even with a timeout of 0.
bool MessagingPeer::waitUntil(const std::function<bool()>& cond, double realTimeoutSeconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(realTimeoutSeconds));
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(state_->mutex);
        // At most 10 ms, because some changes, such as a login's answer time, send no
        // notification, and one sent between cond and this wait would be missed.
        state_->changed.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// Servers keep their order; an empty list gives an empty servers element.
std::string MessagingPeer::serverListXml(const std::vector<std::pair<std::string, int>>& servers) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config><servers>";
    for (const auto& [ip, port] : servers)
        xml += "<server><ip>" + xmlEscaped(ip) + "</ip><port>" + std::to_string(port) + "</port></server>";
    xml += "</servers></config>\n";
    return xml;
}

}  // namespace peer

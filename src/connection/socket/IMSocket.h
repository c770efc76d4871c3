#pragma once

#include "connection/socket/CSHeader.h"
#include "connection/socket/PacketFramer.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <utility>
#include <vector>

// Why the connection ended: errno-style code and a readable text. None when the peer closed
// the connection cleanly or the program asked for the disconnection.
struct SocketError {
    int code = 0;
    std::string message;
};

// Receives what IMSocket reports; every method is optional.
class IMSocketDelegate {
public:
    virtual ~IMSocketDelegate() = default;
    virtual void didReceiveWithHeader(const CSHeader& header, const std::string& body) {}
    virtual void didReceiveError(const std::optional<SocketError>& error) {}
    virtual void didConnectToHost(const std::string& host, uint16_t port) {}
};

// The one TCP connection to the messaging server: a non-blocking socket watched by the main
// run loop. Writes go out as header plus body; received bytes are cut into packets that are
// delivered to the delegate through the main loop, in stream order. Main thread only.
class IMSocket {
public:
    static constexpr double kWriteTimeout = 28.0;

    static IMSocket& sharedInstance();

    std::weak_ptr<IMSocketDelegate> delegate;

    const std::string& socketHost() const { return host_; }
    uint16_t socketPort() const { return port_; }

    // Drops the current connection (without a report) and starts connecting; a host name is
    // looked up off the main thread first. The outcome arrives as didConnectToHost or
    // didReceiveError.
    void connetByHost(const std::string& host, uint16_t port);
    bool isSocketConnect() const { return state_ == State::Connected; }
    bool isConnecting() const { return state_ == State::Connecting; }
    // The local port of the connection (0 when there is none).
    int localPort() const;

    // Writes the packet when connected. Otherwise the packet is dropped and a connection
    // attempt under way is ended (reported as a disconnection). A packet not flushed now goes
    // out with the other writes of the loop's pass, when the loop looks at its descriptors (or
    // with the next packet flushed now), in order.
    void sendMsgWithCSHeader(const CSHeader& header, const std::string& body, bool flushNow = true);
    void writeDataByCSHeader(const CSHeader& header, const std::string& body, double timeout, long tag,
                             bool flushNow = true);

    // Closes the connection; nothing is reported for it.
    void cutOffSocket();

    size_t bufferedBytes() const { return framer_.buffered(); }
    uint64_t corruptHeaders() const { return framer_.corruptHeaders(); }
    size_t pendingWriteBytes() const { return out_.size() - outStart_; }

    // A fresh object state for the next test (closes any connection).
    void resetForTesting();

private:
    IMSocket() = default;
    enum class State { Idle, Connecting, Connected };

    // The address a lookup chose, or the lookup's error.
    struct Resolved {
        int rc = 0;
        std::string message;
        int family = 0;
        sockaddr_storage address{};
        socklen_t length = 0;
    };
    static Resolved resolve(const std::string& host, uint16_t port, bool numericOnly);
    void startConnect(const Resolved& resolved);

    void onEvents(fd::FdEvents events);
    void finishConnect();
    void readAvailable();
    void flushWrites();
    void disconnect(std::optional<SocketError> error);
    void closeFd();
    void updateWatch();
    void armWriteTimer();

    State state_ = State::Idle;
    int fd_ = -1;
    fd::WatchId watch_ = 0;
    uint64_t generation_ = 0;  // bumped at every cut, so reports of an older socket are dropped
    std::string host_;
    uint16_t port_ = 0;
    PacketFramer framer_;
    // The list of a delivered wake-up's packets, emptied, for the next one: a burst does not
    // grow a new list from nothing at every wake-up.
    std::vector<std::pair<CSHeader, std::string>> sparePackets_;

    std::string out_;
    size_t outStart_ = 0;
    uint64_t written_ = 0;  // bytes written since connect
    struct PendingWrite {
        uint64_t end;      // written_ value at which this packet is complete
        double deadline;
    };
    std::deque<PendingWrite> pendingWrites_;
    bool heldBack_ = false;  // a write waits for the pass's flush though the socket may take it
    std::shared_ptr<fd::Timer> writeTimer_;
    double armedDeadline_ = 0;
};

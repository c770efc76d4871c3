#pragma once

#include "peers/http/bounds/ConnectionWaiter.h"
#include "peers/http/bounds/PeerWorkers.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace peer {

class BoundedStream;

// The connections a local peer's server is serving. A plain connection waits for its request's
// head without a worker (ConnectionWaiter), within headSeconds; a worker then reads the body,
// which must keep coming at minBytesPerSecond after a grace of bodyGraceSeconds (see
// BoundedStream), and the whole request within requestSeconds. Over TLS the handshake and the head
// are read by the worker, under the same rate. Each connection has a worker of its own, up to
// maxWorkers; when a connection is ready and none is free, the connection that waits on its
// client and has sent the least for its time, once it has had a second, is cut (its read ends;
// room not yet to be made is made as soon as such a connection waits), so idle and slow clients
// make way for a request that has come; one whose body is larger than BodyBudget::kSmallBytes
// and whose bytes keep the least rate it must keep (its body's pace, see
// BoundedStream::keepPaceFor) ends soon and is never cut (the budget holds fewer such bodies than
// there are workers). A head past its
// bounds is answered 431. Each connection is answered and closed without losing the
// answer to a client still sending (the rest it sends is read and dropped by the waiter, for a
// short while); stop ends every open connection at once. Thread-safe.
class PeerConnections {
public:
    struct Limits {
        double requestSeconds = 30;  // to read a whole request, head and body
        double headSeconds = 5;      // to read the head
        double bodyGraceSeconds = 2;                 // before the least rate counts
        double minBytesPerSecond = 16 * 1024;        // the least rate after that
        double readSeconds = 5;      // each wait for more of it
        double writeSeconds = 5;     // each wait to write the answer
        double lingerSeconds = 2;    // reading and dropping what still comes after the answer
        size_t maxWorkers = 128;
    };

    explicit PeerConnections(Limits limits);
    ~PeerConnections();

    // Serves the accepted socket (over TLS with `tls`) and closes it: `process` reads and answers
    // one request from the stream, on a worker. Returns at once.
    void serve(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process);
    // Ends every open connection and every later one (the server is stopping), and the workers;
    // nothing is served after it.
    void closeAll();
    // Called on a worker each time the last open connection has been served and freed; set before
    // the first connection.
    void whenQuiet(std::function<void()> quiet) { quiet_ = std::move(quiet); }

private:
    struct Served {
        const BoundedStream* stream = nullptr;
        bool cut = false;
    };

    void dispatch(int sock, std::function<void()> job);
    // Under mutex_: cuts the slowest waiting connections while ready ones wait for a worker. What
    // it could not cut yet (the workers had taken connections that were not yet waiting on their
    // clients) is owed, and cut as such a connection begins to wait.
    void makeRoom(size_t waitingJobs);
    void makeRoomOwed();
    void serveNow(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process, std::string head);

    const Limits limits_;
    ConnectionWaiter waiter_;
    PeerWorkers workers_;
    std::mutex mutex_;
    std::map<int, Served> open_;
    size_t cutting_ = 0;  // connections cut whose workers are not yet free
    std::atomic<bool> roomOwed_{false};
    bool closing_ = false;
    std::function<void()> quiet_;
};

}  // namespace peer

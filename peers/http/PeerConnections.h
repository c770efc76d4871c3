#pragma once

#include "peers/http/ConnectionWaiter.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace peer {

// The connections a local peer's server is serving. A plain connection waits for its request's
// head without a worker (ConnectionWaiter), within headSeconds; a worker then reads the body,
// which must keep coming at minBytesPerSecond after a grace of bodyGraceSeconds (see
// BoundedStream), and the whole request within requestSeconds. Over TLS the handshake and the head
// are read by the worker, under the same rate. Each connection is answered and closed without
// losing the answer to a client still sending (the rest it sends is read and dropped by the waiter,
// for a short while); stop ends every open connection at once. Thread-safe.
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
    };
    using Dispatch = std::function<void(std::function<void()> job)>;

    explicit PeerConnections(Limits limits);
    ~PeerConnections();

    // Where work goes once a head has come: the server's workers.
    void setDispatch(Dispatch dispatch);
    // Serves the accepted socket (over TLS with `tls`) and closes it: `process` reads and answers
    // one request from the stream. A plain connection is served later, on a worker of the dispatch.
    void serve(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process);
    // Ends every open connection and every later one (the server is stopping); nothing is
    // dispatched after it.
    void closeAll();

private:
    void serveNow(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process, std::string head);

    const Limits limits_;
    ConnectionWaiter waiter_;
    std::mutex mutex_;
    Dispatch dispatch_;
    std::set<int> open_;
    bool closing_ = false;
};

}  // namespace peer

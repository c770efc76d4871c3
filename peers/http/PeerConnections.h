#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <set>

namespace peer {

// The connections a local peer's server is serving: each one's request is read within a time for
// the whole request (see BoundedStream), answered, and closed without losing the answer to a
// client still sending (the rest it sends is read and dropped, for a short while); stop ends
// every open connection at once. Thread-safe.
class PeerConnections {
public:
    struct Limits {
        double requestSeconds = 30;  // to read a whole request, head and body
        double readSeconds = 5;      // each wait for more of it
        double writeSeconds = 5;     // each wait to write the answer
        double lingerSeconds = 2;    // reading and dropping what still comes after the answer
    };

    explicit PeerConnections(Limits limits);

    // Serves the accepted socket (over TLS with `tls`) and closes it: `process` reads and answers
    // one request from the stream.
    void serve(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process);
    // Ends every open connection and every later one (the server is stopping).
    void closeAll();

private:
    // Closes the socket once what the client still sends has been dropped.
    void finish(int sock);

    const Limits limits_;
    std::mutex mutex_;
    std::set<int> open_;
    bool closing_ = false;
};

}  // namespace peer

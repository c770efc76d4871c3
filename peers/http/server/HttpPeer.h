#pragma once

#include "peers/common/BodyBudget.h"
#include "peers/http/server/HttpExchange.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

// A local HTTP or HTTPS server that tests and `tessel` script: a reply per path (one-shot
// replies first, in the order queued, then the standing reply or handler), with delays,
// held replies, dropped connections and any status. Requests are recorded in order, the newest
// recordedRequests at most, within recordedBytes.
// What any local program sends is bounded: a request body over maxRequestBytes is answered 413
// (before it is read when its length is declared, else as soon as it passes the limit). Before
// its body is read, a request takes from the budget the room its head holds and the room its body
// needs to end (its declared length, or maxRequestBytes when none is declared), and keeps it until
// answered; when the budget has no such room it is answered 503 at once, and so is one whose
// parsing (a multipart part's entry) costs more than the room left. A method no route takes is
// answered 501, and a body on GET, HEAD or OPTIONS 413, both before the body is read; a head of
// more than 32 KiB or 128 header lines is answered 431. A head must arrive within headSeconds and
// is awaited without a worker; a body must keep coming at minBytesPerSecond once
// bodyGraceSeconds have passed, and at a pace that ends it within requestSeconds, and the whole
// request within requestSeconds: a head still arriving then is answered 408, a body still
// arriving 400 (it ends short of its length, its room given back), and the connection is closed;
// each connection being read or answered has a worker of its own, up to maxWorkers. When every worker is busy and a connection is ready, the one waiting on its client
// that has sent the least for its time, once it has had a second, is cut to make room (see PeerConnections).
// A handler during which the peers' store (PeerStore) refused a write or removal is answered 500:
// a change not kept never reaches the app as done.
// Runs on threads of its own; every member is safe to call from any thread.
class HttpPeer {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;

    struct Options {
        bool tls = false;
        std::string certFile;  // PEM, required with tls
        std::string keyFile;   // PEM, required with tls
        std::string host = "127.0.0.1";
        // Well above the largest body the app sends (a 30-second voice of about 5.3 MB).
        size_t maxRequestBytes = 16 * 1024 * 1024;
        // What the requests being read or served at once may hold together (see BodyBudget);
        // `budget`, when given, is shared with other peers and takes its place.
        size_t bodyBudgetBytes = BodyBudget::kDefaultBytes;
        std::shared_ptr<BodyBudget> budget;
        double requestSeconds = 30;
        double headSeconds = 5;
        double bodyGraceSeconds = 2;
        double minBytesPerSecond = 16 * 1024;
        size_t maxWorkers = 128;
        // Handlers (standing and fallback) see only UTF-8 text (the query, the body, form fields
        // but files; see takesBytes): a request with other bytes there is answered 400, naming
        // where. One-shot replies are sent as queued.
        bool textOnly = false;
        size_t recordedRequests = 4096;
        // One body of the largest size fits; a burst leaves no more than this held (each request
        // counted whole: its texts, fields and parts).
        size_t recordedBytes = 24 * 1024 * 1024;
    };

    HttpPeer();
    explicit HttpPeer(Options options);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    // Starts listening (port 0 picks a free one); returns the port, or -1 on failure.
    int start(int port = 0);
    void stop();
    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:PORT" or "https://localhost:PORT" (the name the test certificate carries).
    std::string baseUrl() const;

    // Standing reply for a method ("*" = any) and path (without query). Each method and path has
    // one: a second one takes its place and is kept as a double route (see doubleRoutes()).
    void on(const std::string& method, const std::string& path, HttpReply reply);
    void onHandler(const std::string& method, const std::string& path, Handler handler);
    // A standing reply that takes the place of the route's on purpose (a test's own reply over a
    // service's); no double route.
    void replace(const std::string& method, const std::string& path, HttpReply reply);
    void replaceHandler(const std::string& method, const std::string& path, Handler handler);
    // Requests on the route carry bytes in their body (an upload): with Options::textOnly the body
    // is not read as text.
    void takesBytes(const std::string& method, const std::string& path);
    // Who installs the standing routes from now on (a service's name), as double routes name them.
    void installingAs(const std::string& owner);
    // Each standing route installed twice without replace(), in order: "POST /path: First and
    // Second" (the installers' names, "?" for none given). "*" overlaps every method of its path.
    std::vector<std::string> doubleRoutes() const;
    // Each standing route that replace() gave another handler, in order: "POST /path: First
    // replaced by Second" (as doubleRoutes() names them); "*" overlaps every method of its path,
    // so a route replaced over a standing "*" route of its path is one.
    std::vector<std::string> replacedRoutes() const;
    // One-shot reply, used before the standing one; several queue up in order.
    void enqueue(const std::string& method, const std::string& path, HttpReply reply);
    // From now on every request carries this book, by which HttpExchange::ticketUser() names
    // only the account a ticket was issued to.
    void setTicketBook(std::shared_ptr<const TicketBook> book);

    // What unscripted paths get (404 by default).
    void setFallback(Handler handler);
    Handler fallback() const;
    void clearRoutes();

    // Lets every held reply (now and later, until the next hold) go out.
    void releaseHeld();
    // Every reply on this path (any method) goes out `seconds` later in real time, on top of its
    // own delay; 0 ends it.
    void delayPath(const std::string& path, double seconds);

    // The bytes of request bodies held now, and the most held at once since start (in the
    // whole budget, when it is shared).
    size_t bodyBytesHeld() const;
    size_t bodyBytesPeak() const;

    std::vector<HttpExchange> requests() const;
    std::vector<HttpExchange> requestsTo(const std::string& path) const;
    size_t requestCount() const;
    void clearRequests();
    // Waits in real time until `count` requests have arrived; false on time-out.
    bool waitForRequests(size_t count, double realTimeoutSeconds = 10) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer

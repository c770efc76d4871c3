#include <httplib.h>

#include "peers/http/server/HttpPeer.h"

#include "foundation/TimeoutFactor.h"
#include "peers/http/bounds/BoundedServer.h"
#include "peers/http/bounds/BoundedStream.h"
#include "peers/http/bounds/BoundedTlsServer.h"
#include "peers/http/bounds/PeerConnections.h"
#include "peers/http/server/RequestText.h"
#include "peers/http/store/PeerStore.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace peer {

namespace {

struct Route {
    std::deque<HttpReply> oneShot;
    HttpPeer::Handler standing;
    std::string owner;  // who installed the standing handler
};

// One compressor per server thread, reset for each reply: a fresh one allocates and clears its
// window and tables (about 256 KB) for every reply.
class Deflater {
public:
    Deflater() { ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::string gzip(const std::string& input) {
        if (!ready_ || deflateReset(&stream_) != Z_OK) return {};
        std::string out(deflateBound(&stream_, input.size()) + 32, '\0');
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream_.avail_in = static_cast<uInt>(input.size());
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&stream_, Z_FINISH);
        out.resize(stream_.total_out);
        return rc == Z_STREAM_END ? out : std::string();
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

std::string gzipBytes(const std::string& input) {
    thread_local Deflater deflater;
    return deflater.gzip(input);
}

constexpr const char* kTooLarge = "request body too large";
constexpr const char* kBusy = "too many request bodies at once";
constexpr const char* kNotKept = "the local peers' store could not keep this change";
constexpr const char* kNotServed = "method not served";
constexpr int kListenBacklog = 1024;

// The server library's task queue, running each accepted connection's job on its own thread.
class HandOver : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override {}
};

// The declared body length; nothing when there is none. A length that is no number reads as
// larger than any limit.
std::optional<uint64_t> declaredLength(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return UINT64_MAX;
    return std::stoull(text);
}

// The methods the peer routes, and those of them whose bodies come through its readers.
bool routedMethod(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "POST" || method == "PUT" ||
           method == "DELETE" || method == "PATCH";
}

bool readsBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "DELETE" || method == "PATCH";
}

bool carriesBody(const httplib::Request& req) {
    const auto declared = declaredLength(req);
    return (declared && *declared > 0) || req.has_header("Transfer-Encoding");
}

// What one header field or query pair costs beside its text: its entry in the library's map and
// in the exchange's list.
constexpr size_t kEntryCost = 128;
// What one multipart part costs beside its text: its place in the list of parts, which grows by
// doubling.
constexpr size_t kPartCost = 2 * sizeof(HttpFormPart);

// What a request's head holds once the library has parsed it, and the exchange's copy of it.
size_t headCost(const httplib::Request& req) {
    size_t cost = 2 * (req.method.size() + req.target.size()) + req.path.size();
    for (const auto& [name, value] : req.headers) cost += 2 * (name.size() + value.size() + kEntryCost);
    for (const auto& [name, value] : req.params) cost += name.size() + value.size() + kEntryCost;
    return cost;
}

// Gives back what a request took from the budget when it is done.
struct Held {
    BodyBudget& budget;
    size_t bytes = 0;
    ~Held() { budget.give(bytes); }
};

}  // namespace

struct HttpPeer::State {
    Options options;
    std::shared_ptr<PeerConnections> connections;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, Route> routes;  // "METHOD path"
    std::set<std::string> uploads;        // "METHOD path" of the routes whose bodies are bytes
    std::string installer;                // who installs routes now
    std::vector<std::string> doubles;     // routes installed twice
    std::vector<std::string> replaced;    // standing routes given another handler by replace()
    std::map<std::string, double> pathDelays;
    Handler fallback;
    std::shared_ptr<const TicketBook> ticketBook;
    // The newest requests, at most options.recordedRequests of them within options.recordedBytes.
    // The handler reads the same exchange: a request is held once.
    std::deque<std::shared_ptr<const HttpExchange>> requests;
    size_t recordedBytes = 0;
    uint64_t releaseGeneration = 0;
    bool stopping = false;

    // What the bodies being read or served hold, shared with other peers or this peer's own.
    std::shared_ptr<BodyBudget> budget;

    // What a recorded exchange holds: its texts, and each field's and part's entry.
    static size_t sizeOf(const HttpExchange& exchange) {
        size_t size = sizeof(HttpExchange) + exchange.method.size() + exchange.path.size() + exchange.query.size() +
                      exchange.target.size() + exchange.body.capacity();
        for (const auto& [name, value] : exchange.headers) size += name.size() + value.size() + kEntryCost;
        for (const auto& part : exchange.parts)
            size += kPartCost + part.name.size() + part.fileName.size() + part.contentType.size() + part.content.capacity();
        return size;
    }

    // Under mutex. The peer runs inside the app: what a local program sends must not grow it
    // without end.
    void record(std::shared_ptr<const HttpExchange> exchange) {
        recordedBytes += sizeOf(*exchange);
        requests.push_back(std::move(exchange));
        while (!requests.empty() &&
               (requests.size() > options.recordedRequests || recordedBytes > options.recordedBytes)) {
            recordedBytes -= sizeOf(*requests.front());
            requests.pop_front();
        }
    }

    Route* findRoute(const std::string& method, const std::string& path) {
        auto it = routes.find(method + " " + path);
        if (it != routes.end()) return &it->second;
        it = routes.find("* " + path);
        return it != routes.end() ? &it->second : nullptr;
    }

    void busy(httplib::Response& res) {
        res.status = 503;
        res.set_content(kBusy, "text/plain");
    }

    void tooLarge(httplib::Response& res) {
        res.status = 413;
        res.set_content(kTooLarge, "text/plain");
    }

    // A request without a body: its head holds room while it is served.
    void serve(const httplib::Request& req, httplib::Response& res) {
        const size_t head = headCost(req);
        if (!budget->take(head, head)) return busy(res);
        Held held{*budget, head};
        std::vector<HttpFormPart> parts;
        for (const auto& [name, part] : req.files) parts.push_back({part.name, part.filename, part.content_type, part.content});
        serve(req, res, req.body, std::move(parts));
    }

    // A request with a body, read here rather than by the server library, which refuses form
    // bodies of more than 8 KB (uploads send files under the form type).
    // Bodies over the limit are answered 413: before reading when the declared length is over it,
    // else as soon as what came passes it. Before a byte of it is read, the body takes the room
    // it needs to end (its declared length, or the limit when none is declared) with its head's,
    // or is answered 503 at once; it must then come at a pace that ends it in time. What parsing
    // it costs past that room (each multipart part's entry) takes more, or is answered 503.
    void serveReading(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        const size_t limit = options.maxRequestBytes;
        const auto declared = declaredLength(req);
        if (declared && *declared > limit) return tooLarge(res);
        const size_t length = declared ? static_cast<size_t>(*declared) : limit;
        const size_t room = headCost(req) + length;
        if (!budget->take(room, room)) return busy(res);
        Held held{*budget, room};
        if (BoundedStream* stream = BoundedStream::servingOnThisThread()) stream->keepPaceFor(length);
        size_t used = headCost(req);  // what the request holds so far
        size_t bytes = 0;             // what it sent, for the limit
        std::string body;
        std::vector<HttpFormPart> parts;
        bool over = false;
        bool refused = false;
        auto take = [&](size_t sent, size_t cost) {
            bytes += sent;
            over = bytes > limit;
            if (over) return false;
            used += cost;
            if (used <= held.bytes) return true;
            if (!budget->take(used - held.bytes, used)) {
                refused = true;
                return false;
            }
            held.bytes = used;
            return true;
        };
        // Room in memory grows by doubling, never past what the body may hold, and is counted as
        // it grows; a declared plain body takes its room at once (its pages are touched as its
        // bytes come).
        auto append = [&](std::string& to, const char* data, size_t size, size_t most) {
            if (to.size() + size > to.capacity()) {
                size_t room = std::max(to.capacity() * 2, to.size() + size);
                room = std::min(room, std::max(most, to.size() + size));
                // Made anew, so the library's own doubling does not pass `room`.
                std::string grown;
                grown.reserve(room);
                if (!take(0, grown.capacity() - to.capacity())) return false;
                grown.append(to);
                to.swap(grown);
            }
            to.append(data, size);
            return true;
        };
        bool read = false;
        if (req.is_multipart_form_data()) {
            read = reader(
                [&](const httplib::MultipartFormData& part) {
                    const size_t text = part.name.size() + part.filename.size() + part.content_type.size();
                    if (!take(text, kPartCost + text)) return false;
                    parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t size) {
                    if (!take(size, 0)) return false;
                    return parts.empty() || append(parts.back().content, data, size, length);
                });
        } else {
            if (declared && take(0, length)) body.reserve(length);
            read = reader([&](const char* data, size_t size) { return take(size, 0) && append(body, data, size, limit); });
        }
        if (over) return tooLarge(res);
        if (refused) return busy(res);
        if (!read) {
            res.status = 400;
            return;
        }
        serve(req, res, std::move(body), std::move(parts));
    }

    void serve(const httplib::Request& req, httplib::Response& res, std::string body, std::vector<HttpFormPart> parts) {
        auto recorded = std::make_shared<HttpExchange>();
        HttpExchange& exchange = *recorded;
        exchange.method = req.method;
        exchange.target = req.target;
        size_t q = req.target.find('?');
        exchange.path = q == std::string::npos ? req.target : req.target.substr(0, q);
        exchange.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto& [key, value] : req.headers) {
            // Headers the server library adds for itself are not what the client sent.
            if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
            exchange.headers.emplace_back(key, value);
        }
        exchange.body = std::move(body);
        exchange.parts = std::move(parts);

        HttpReply reply;
        bool found = false;
        Handler handler;
        bool bytes = false;  // its body is an upload
        uint64_t generation = 0;
        double pathDelay = 0;
        {
            std::lock_guard lock(mutex);
            if (auto it = pathDelays.find(exchange.path); it != pathDelays.end()) pathDelay = it->second;
            exchange.ticketBook = ticketBook;
            // A release from now on frees this request, even before it starts waiting.
            generation = releaseGeneration;
            record(recorded);
            if (Route* route = findRoute(exchange.method, exchange.path)) {
                if (!route->oneShot.empty()) {
                    reply = std::move(route->oneShot.front());
                    route->oneShot.pop_front();
                    found = true;
                } else if (route->standing) {
                    handler = route->standing;
                }
            }
            if (!found && !handler) handler = fallback;
            bytes = uploads.count(exchange.method + " " + exchange.path) || uploads.count("* " + exchange.path);
        }
        changed.notify_all();
        if (!found) {
            if (const std::string unreadable = options.textOnly ? unreadableText(exchange, bytes) : std::string();
                !unreadable.empty()) {
                // What the services keep and answer is UTF-8 text: nothing else reaches them.
                reply = HttpReply::text(unreadable, "text/plain; charset=utf-8", 400);
            } else if (handler) {
                // A change the store could not keep is answered as a failure, never as kept.
                const uint64_t refused = PeerStore::refusedOnThisThread();
                reply = handler(exchange);
                if (PeerStore::refusedOnThisThread() != refused)
                    reply = HttpReply::text(kNotKept, "text/plain; charset=utf-8", 500);
            } else {
                reply = HttpReply::text("no reply scripted for " + exchange.path, "text/plain", 404);
            }
        }

        if (reply.hold) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stopping || releaseGeneration != generation; });
        }
        if (reply.delaySeconds + pathDelay > 0) {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds + pathDelay),
                             [&] { return stopping; });
        }

        res.status = reply.status;
        for (const auto& [key, value] : reply.headers) res.headers.emplace(key, value);
        if (reply.dropConnection) {
            // The head goes out with a length the body never reaches.
            res.set_content_provider(
                reply.body.size() + 16, reply.contentType,
                [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (reply.gzip) {
            // Streamed with a known length, so the server library does not compress it again.
            auto body = std::make_shared<std::string>(gzipBytes(reply.body));
            res.set_header("Content-Encoding", "gzip");
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         sink.write(body->data() + offset, length);
                                         return true;
                                     });
            return;
        }
        res.set_content(reply.body, reply.contentType);
    }
};

HttpPeer::HttpPeer() : HttpPeer(Options{}) {}

HttpPeer::HttpPeer(Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
    state_->budget = state_->options.budget ? state_->options.budget
                                            : std::make_shared<BodyBudget>(state_->options.bodyBudgetBytes);
}

HttpPeer::~HttpPeer() { stop(); }

int HttpPeer::start(int port) {
    if (state_->server) return state_->port;
    const Options& options = state_->options;
    PeerConnections::Limits limits;
    limits.requestSeconds = options.requestSeconds;
    limits.headSeconds = options.headSeconds;
    limits.bodyGraceSeconds = options.bodyGraceSeconds;
    limits.minBytesPerSecond = options.minBytesPerSecond;
    limits.maxWorkers = options.maxWorkers;
    auto connections = std::make_shared<PeerConnections>(limits);
    connections->whenQuiet([budget = state_->budget] { budget->settle(); });
    std::unique_ptr<httplib::Server> server;
    if (options.tls) {
        auto ssl = std::make_unique<BoundedTlsServer>(options.certFile.c_str(), options.keyFile.c_str(), connections);
        if (!ssl->is_valid()) return -1;
        server = std::move(ssl);
    } else {
        server = std::make_unique<BoundedServer>(connections);
    }
    // Handing an accepted connection on takes no wait: PeerConnections gives it a worker once
    // its head has come (at once over TLS).
    server->new_task_queue = [] { return new HandOver; };
    server->set_payload_max_length(options.maxRequestBytes);
    // A client that waits before sending its body hears at once that it is too large.
    server->set_expect_100_continue_handler([limit = options.maxRequestBytes](const httplib::Request& req,
                                                                              httplib::Response& res) {
        if (auto declared = declaredLength(req); declared && *declared > limit) {
            res.status = 413;
            res.set_content(kTooLarge, "text/plain");
            return 413;
        }
        return 100;
    });
    // What the library would read whole, outside the budget, is refused before its body.
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!routedMethod(req.method)) {
            res.status = 501;
            res.set_content(kNotServed, "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!readsBody(req.method) && carriesBody(req)) {
            res.status = 413;
            res.set_content(kTooLarge, "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    std::weak_ptr<State> weak = state_;
    auto handler = [weak](const httplib::Request& req, httplib::Response& res) {
        if (auto state = weak.lock()) state->serve(req, res);
    };
    auto reading = [weak](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        if (auto state = weak.lock()) state->serveReading(req, res, reader);
    };
    for (const char* pattern : {".*"}) {
        server->Get(pattern, handler);
        // Bodies come through the readers; requests without one through the plain handlers.
        server->Post(pattern, reading);
        server->Post(pattern, handler);
        server->Put(pattern, reading);
        server->Put(pattern, handler);
        server->Delete(pattern, reading);
        server->Delete(pattern, handler);
        server->Patch(pattern, reading);
        server->Patch(pattern, handler);
        server->Options(pattern, handler);
    }
    // One request per connection, so stop() never waits for an idle keep-alive to time out.
    server->set_keep_alive_max_count(1);
    // SO_REUSEADDR only (the library's default is SO_REUSEPORT): a second peer, or a second
    // app, on the same port must fail to bind instead of sharing the connections.
    socket_t listening = INVALID_SOCKET;
    server->set_socket_options([&listening](socket_t sock) {
        listening = sock;
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int bound = port == 0 ? server->bind_to_any_port(options.host) : (server->bind_to_port(options.host, port) ? port : -1);
    server->set_socket_options([](socket_t) {});
    if (bound < 0) return -1;
    // The library listens with a backlog of 5: a burst of local connections would have the app's
    // own wait a second or more for its connection. Listening again takes a longer one.
    if (listening != INVALID_SOCKET) ::listen(listening, kListenBacklog);
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = false;
    }
    state_->port = bound;
    state_->connections = std::move(connections);
    state_->server = std::move(server);
    httplib::Server* raw = state_->server.get();
    state_->thread = std::thread([raw] { raw->listen_after_bind(); });
    while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void HttpPeer::stop() {
    if (!state_->server) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->connections->closeAll();
    state_->server->stop();
    if (state_->thread.joinable()) state_->thread.join();
    state_->server.reset();
    state_->connections.reset();
    state_->port = -1;
}

bool HttpPeer::isRunning() const { return state_->server && state_->server->is_running(); }

int HttpPeer::port() const { return state_->port; }

std::string HttpPeer::baseUrl() const {
    if (state_->options.tls) return "https://localhost:" + std::to_string(state_->port);
    return "http://" + state_->options.host + ":" + std::to_string(state_->port);
}

void HttpPeer::on(const std::string& method, const std::string& path, HttpReply reply) {
    onHandler(method, path, [reply = std::move(reply)](const HttpExchange&) { return reply; });
}

void HttpPeer::onHandler(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    auto& routes = state_->routes;
    const std::string key = method + " " + path;
    auto named = [](const std::string& owner) { return owner.empty() ? std::string("?") : owner; };
    for (const auto& [other, route] : routes) {
        if (!route.standing) continue;
        const std::string otherMethod = other.substr(0, other.find(' '));
        const bool overlaps = other == key || (other.substr(otherMethod.size() + 1) == path &&
                                               (method == "*" || otherMethod == "*"));
        if (overlaps)
            state_->doubles.push_back(key + ": " + named(route.owner) + " and " + named(state_->installer));
    }
    Route& route = routes[key];
    route.standing = std::move(handler);
    route.owner = state_->installer;
}

void HttpPeer::replace(const std::string& method, const std::string& path, HttpReply reply) {
    replaceHandler(method, path, [reply = std::move(reply)](const HttpExchange&) { return reply; });
}

void HttpPeer::takesBytes(const std::string& method, const std::string& path) {
    std::lock_guard lock(state_->mutex);
    state_->uploads.insert(method + " " + path);
}

void HttpPeer::replaceHandler(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    const std::string key = method + " " + path;
    auto named = [](const std::string& owner) { return owner.empty() ? std::string("?") : owner; };
    // A standing route of the path for "*", or any method's when this one is "*", answers in its
    // place as much as the same method's would.
    for (const auto& [other, standing] : state_->routes) {
        if (!standing.standing) continue;
        const std::string otherMethod = other.substr(0, other.find(' '));
        if (other == key || (other.substr(otherMethod.size() + 1) == path && (method == "*" || otherMethod == "*")))
            state_->replaced.push_back(key + ": " + named(standing.owner) + " replaced by " + named(state_->installer));
    }
    Route& route = state_->routes[key];
    route.standing = std::move(handler);
    route.owner = state_->installer;
}

void HttpPeer::installingAs(const std::string& owner) {
    std::lock_guard lock(state_->mutex);
    state_->installer = owner;
}

std::vector<std::string> HttpPeer::doubleRoutes() const {
    std::lock_guard lock(state_->mutex);
    return state_->doubles;
}

std::vector<std::string> HttpPeer::replacedRoutes() const {
    std::lock_guard lock(state_->mutex);
    return state_->replaced;
}

void HttpPeer::enqueue(const std::string& method, const std::string& path, HttpReply reply) {
    std::lock_guard lock(state_->mutex);
    state_->routes[method + " " + path].oneShot.push_back(std::move(reply));
}

void HttpPeer::setTicketBook(std::shared_ptr<const TicketBook> book) {
    std::lock_guard lock(state_->mutex);
    state_->ticketBook = std::move(book);
}

void HttpPeer::setFallback(Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->fallback = std::move(handler);
}

HttpPeer::Handler HttpPeer::fallback() const {
    std::lock_guard lock(state_->mutex);
    return state_->fallback;
}

void HttpPeer::clearRoutes() {
    std::lock_guard lock(state_->mutex);
    state_->routes.clear();
    state_->uploads.clear();
    state_->doubles.clear();
    state_->replaced.clear();
}

void HttpPeer::releaseHeld() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->releaseGeneration;
    }
    state_->changed.notify_all();
}

void HttpPeer::delayPath(const std::string& path, double seconds) {
    std::lock_guard lock(state_->mutex);
    if (seconds > 0) state_->pathDelays[path] = seconds;
    else state_->pathDelays.erase(path);
}

size_t HttpPeer::bodyBytesHeld() const { return state_->budget->held(); }

size_t HttpPeer::bodyBytesPeak() const { return state_->budget->peak(); }

std::vector<HttpExchange> HttpPeer::requests() const {
    std::vector<HttpExchange> all;
    std::lock_guard lock(state_->mutex);
    for (const auto& exchange : state_->requests) all.push_back(*exchange);
    return all;
}

std::vector<HttpExchange> HttpPeer::requestsTo(const std::string& path) const {
    std::vector<HttpExchange> matching;
    std::lock_guard lock(state_->mutex);
    for (const auto& exchange : state_->requests)
        if (exchange->path == path) matching.push_back(*exchange);
    return matching;
}

size_t HttpPeer::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

void HttpPeer::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
    state_->recordedBytes = 0;
}

bool HttpPeer::waitForRequests(size_t count, double realTimeoutSeconds) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::duration<double>(fd::scaledTimeout(realTimeoutSeconds)),
                                    [&] { return state_->requests.size() >= count; });
}

}  // namespace peer

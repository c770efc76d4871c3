/*
 * Carries requests to an engine on its own thread and brings the outcomes back to the main loop,
 * where the handlers run. start() registers a task, checks the host gate and the network, arms a
 * time-out and passes the request to send(), which queues it until the engine is loaded. Engine
 * reports are posted to the main loop, where take() removes the task from `running`, so the first
 * outcome wins and later ones find nothing. `mutex` guards the registry and most settings;
 * `engineMutex` guards the engine's state and queue.
 */
#include "net/HttpTransport.h"

#include "foundation/Clock.h"
#include "foundation/MainQueue.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/Url.h"
#include "foundation/Timer.h"

#include "net/HttpModule.h"
#include "net/SentRequests.h"
#include "ui/WebCookieStore.h"
#include "foundation/SharedModule.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// State the main run loop owns for a request that has not ended yet.
struct MainTask {
    HttpTransport::Handlers handlers;
    std::string method, url;
    double startedAt = 0;
    // A hash of the body and multipart fields, not a byte count.
    size_t sent = 0;
    std::shared_ptr<fd::Timer> timer;
    // Totals at the last progress report, from which the next step is computed.
    int64_t uploadSoFar = 0;
    int64_t downloadSoFar = 0;
};

// Names the reply's task in the main loop's task times by its path ("/a/b" of "http://host/a/b?q").
void nameReplyTask(const std::string& url) {
    auto& loop = fd::RunLoop::main();
    // Parsing the address is skipped unless task times are being kept.
    if (!loop.timesTasks()) return;
    const auto parsed = fd::Url::parse(url);
    loop.nameTask("reply", parsed ? parsed->percentEncodedPath() : url);
}

HttpError errorFor(HttpEngineFailure failure, const std::string& text) {
    using C = HttpFailureCause;
    using F = HttpEngineFailure;
    switch (failure) {
    case F::TimedOut: return HttpError::transport(kHttpErrorTimedOut, C::Timeout, text);
    case F::CannotFindHost: return HttpError::transport(kHttpErrorCannotFindHost, C::Network, text);
    case F::CannotConnect: return HttpError::transport(kHttpErrorCannotConnectToHost, C::Network, text);
    case F::BadURL: return HttpError::transport(kHttpErrorBadURL, C::Network, text);
    case F::UnsupportedURL: return HttpError::transport(kHttpErrorUnsupportedURL, C::Network, text);
    case F::Untrusted: return HttpError::transport(kHttpErrorServerCertificateUntrusted, C::Network, text);
    case F::SecureConnectionFailed: return HttpError::transport(kHttpErrorSecureConnectionFailed, C::Network, text);
    case F::ConnectionLost: return HttpError::transport(kHttpErrorConnectionLost, C::Network, text);
    case F::CannotDecode: return HttpError::transport(kHttpErrorCannotDecodeContentData, C::UnreadableReply, text);
    case F::TooLarge: return HttpError::transport(kHttpErrorDataLengthExceedsMaximum, C::UnreadableReply, text);
    // Shares its code with a failed name lookup; the description tells the two apart.
    case F::Refused:
        return HttpError::transport(kHttpErrorCannotFindHost, C::Network, "refused: no setting names the host of " + text);
    case F::Other: break;
    }
    return HttpError::transport(kHttpErrorUnknown, C::Network, text);
}

// "scheme://host[:port]" of an address, lower-cased; empty without "://".
std::string originOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    std::string origin = url.substr(0, url.find_first_of("/?#", scheme + 3));
    for (char& c : origin) c = char(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

}  // namespace

struct HttpTransport::Impl final : HttpEngineListener {
    // Main-side registry (any thread may add; only the main loop finishes).
    mutable std::mutex mutex;
    // A task is in this map exactly until its end is handled on the main loop, so absence means it
    // has ended.
    std::unordered_map<TaskId, std::shared_ptr<MainTask>> running;
    std::deque<HttpTransport::Running> started;  // the last kStartsKept
    std::atomic<TaskId> nextId{1};
    std::string caFile;
    std::unordered_map<std::string, std::string> originAuthorities;  // origin -> CA file
    std::atomic<size_t> maxReplyBytes{HttpTransport::kDefaultMaxReplyBytes};
    // Const and shared, so start() can copy the pointer under the lock and go on reading the gate
    // after setHostGate() replaces it.
    std::shared_ptr<const HostGate> gate;  // under `mutex`
    HttpTransport::Refused refused;        // the same

    // Tells the refusal on the main loop.
    void tellRefused(const std::string& method, const std::string& url) {
        // The callback is copied under the lock and called outside it, so it may call back into
        // the transport without deadlock.
        fd::dispatchMain([this, method, url] {
            HttpTransport::Refused told;
            {
                std::lock_guard lock(mutex);
                told = refused;
            }
            if (told) told(method, url);
        });
    }

    // The engine comes from the HTTP module, opened on a worker thread at the first request so
    // that neither the start nor the main loop waits for libcurl and its libraries to load.
    // Requests made meanwhile wait in `pending`.
    std::mutex engineMutex;
    // Moves from NotAsked to Opening, then to Ready or Missing. Both of these are final: a module
    // that failed to open is not tried again.
    enum class EngineState { NotAsked, Opening, Ready, Missing } engineState = EngineState::NotAsked;
    std::unique_ptr<HttpEngine> engine;
    std::string engineError;
    std::vector<HttpEngineRequest> pending;
    std::thread opener;

    ~Impl() {
        // The opener has to finish first because it may still be setting `engine`. The engine then
        // stops while the mutexes and the registry its listener calls use still exist.
        if (opener.joinable()) opener.join();
        engine.reset();  // stops its thread, which reports to this object
    }

    // Runs on the main loop: ends a task once, whichever of reply, time-out and cancel comes first.
    std::shared_ptr<MainTask> take(TaskId id) {
        std::shared_ptr<MainTask> task;
        {
            std::lock_guard lock(mutex);
            auto it = running.find(id);
            if (it == running.end()) return nullptr;
            task = it->second;
            running.erase(it);
            const double now = fd::clock().now();
            // Searches from the newest start. If newer starts have pushed the entry out of the
            // deque, no end time is recorded.
            for (auto kept = started.rbegin(); kept != started.rend(); ++kept)
                if (kept->id == id) {
                    kept->endedAt = now;
                    break;
                }
        }
        // Outside the lock: the timer releases its callback, whose Unended comes back to drop().
        if (task->timer) task->timer->invalidate();
        return task;
    }

    // Ends a task without its handlers and takes it from the engine.
    void drop(TaskId id) {
        // After a normal end take() returns null, so the late call from ~Unended does nothing.
        if (auto task = take(id)) removeOnWorker(id);
    }

    // Held by whatever is left to end a task on the main loop: its time-out timer, or the failure
    // posted when there is none. The loop's reset (tests) drops posted work and timers unrun;
    // the task then ends here, or it would stay running for good.
    struct Unended {
        Unended(std::weak_ptr<Impl> impl, TaskId id) : impl(std::move(impl)), id(id) {}
        // A copy's destructor would end the task too early. The holders share one object through
        // shared_ptr, and the last one to let go triggers drop().
        Unended(const Unended&) = delete;
        Unended& operator=(const Unended&) = delete;
        ~Unended() {
            if (auto owner = impl.lock()) owner->drop(id);
        }
        // Weak, because a strong pointer would close a cycle: Impl holds the task, the task its
        // timer, the timer its callback, and the callback this object.
        const std::weak_ptr<Impl> impl;
        const TaskId id;
    };

    void fail(TaskId id, const HttpError& error) {
        // The task leaves the registry before its handler runs, so inside the handler isRunning()
        // is already false for this id and no lock is held.
        if (auto task = take(id)) {
            if (task->handlers.failure) task->handlers.failure(error);
        }
    }

    void send(HttpEngineRequest request) {
        std::unique_lock lock(engineMutex);
        switch (engineState) {
        case EngineState::Ready: engine->add(std::move(request)); return;
        case EngineState::Missing: {
            const TaskId id = request.id;
            HttpError error = HttpError::transport(kHttpErrorUnknown, HttpFailureCause::Network, engineError);
            // Posted rather than called, so the failure handler runs on the main loop and not
            // inside start().
            fd::dispatchMain([this, id, error] { fail(id, error); });
            return;
        }
        case EngineState::NotAsked:
            engineState = EngineState::Opening;
            // The lock is held until this request is queued below, so the new thread cannot empty
            // `pending` before the request is in it.
            opener = std::thread([this] { openEngine(); });
            [[fallthrough]];
        case EngineState::Opening: pending.push_back(std::move(request)); return;
        }
    }

    void openEngine() {
        static fd::LazyModule<HttpModule> module(HttpModule::kName, HttpModule::kAbi);
        // Loading and starting happen without engineMutex, so send() can go on queueing and
        // removeOnWorker() can still take requests out.
        HttpModule* http = module.get();
        auto started = http ? http->start(*this) : nullptr;
        std::vector<HttpEngineRequest> waiting;
        {
            std::lock_guard lock(engineMutex);
            // Emptying the queue and changing the state happen under one lock. A concurrent send()
            // either gets its request into this batch or sees the final state, so none is left
            // behind in `pending`.
            waiting.swap(pending);
            if (started) {
                engine = std::move(started);
                engineState = EngineState::Ready;
                // Handing these over before the lock is released keeps them ahead of requests sent
                // later.
                for (auto& request : waiting) engine->add(std::move(request));
                return;
            }
            engineState = EngineState::Missing;
            engineError = http ? "the HTTP engine cannot start" : module.error();
        }
        // Only this thread writes engineError, and it has done so above, so it can be read here
        // without the lock.
        for (auto& request : waiting) {
            const TaskId id = request.id;
            HttpError error = HttpError::transport(kHttpErrorUnknown, HttpFailureCause::Network, engineError);
            fd::dispatchMain([this, id, error] { fail(id, error); });
        }
    }

    // Runs on the calling thread. Whenever the lock is free, a live request is either with the
    // engine or in `pending`, so one of the two branches finds it. An id that has already ended is
    // harmless.
    void removeOnWorker(TaskId id) {
        std::lock_guard lock(engineMutex);
        if (engine) {
            engine->remove(id);
            return;
        }
        std::erase_if(pending, [id](const HttpEngineRequest& request) { return request.id == id; });
    }

    void progress(uint64_t id, bool upload, int64_t soFar, int64_t expected) override {
        fd::dispatchMain([this, id, upload, soFar, expected] {
            std::shared_ptr<MainTask> task;
            {
                std::lock_guard lock(mutex);
                auto it = running.find(id);
                // A report posted before the task ended can arrive after it; it is dropped here.
                if (it == running.end()) return;
                task = it->second;
            }
            int64_t& last = upload ? task->uploadSoFar : task->downloadSoFar;
            // The engine reports totals and the handlers also want the increase: totals of 100 and
            // then 250 give steps of 100 and 150. Only the main loop touches these counters, so
            // they need no lock.
            int64_t step = soFar - last;
            last = soFar;
            auto& handler = upload ? task->handlers.uploadProgress : task->handlers.downloadProgress;
            if (handler) handler(step, soFar, expected);
        });
    }

    void finished(uint64_t id, HttpEngineReply reply) override {
        auto response = std::make_shared<URLResponse>();
        response->statusCode = reply.statusCode;
        response->url = std::move(reply.url);
        auto setCookies = std::make_shared<std::vector<std::string>>();
        for (const auto& [name, value] : reply.headers) {
            // Cookies are also collected one by one, because the code below joins repeated fields
            // with ", " ("a" and "b" become "a, b"), and a cookie's Expires date may itself
            // contain a comma, so the joined value could not be split reliably.
            if (name.size() == 10 && strncasecmp(name.c_str(), "Set-Cookie", 10) == 0) setCookies->push_back(value);
            if (auto existing = response->headers.value(name))
                response->headers.setValue(*existing + ", " + value, name);
            else
                response->headers.setValue(value, name);
        }
        // Shared pointers let the posted closure be copied without copying the body.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        fd::dispatchMain([this, id, response, body, setCookies] {
            nameReplyTask(response->url);
            // When a time-out or cancel came first, the reply is dropped together with its
            // cookies. Otherwise the cookies are stored before the completion handler runs, so a
            // web view opened by it already has them. The status code is not judged here: a 404
            // reaches the completion handler too.
            if (auto main = take(id)) {
                // Every reply's cookies are the web views' too.
                for (const auto& cookie : *setCookies) ui::WebCookieStore::shared().setCookieFromReply(response->url, cookie);
                if (main->handlers.completion) main->handlers.completion(*response, *body);
            }
        });
    }

    void failed(uint64_t id, HttpEngineFailure failure, std::string text) override {
        if (failure == HttpEngineFailure::Refused) {
            std::string method, url;
            {
                std::lock_guard lock(mutex);
                // The task may have ended meanwhile, so its method and address are copied under
                // the lock only when it is still registered.
                if (auto it = running.find(id); it != running.end()) {
                    method = it->second->method;
                    url = it->second->url;
                }
            }
            // For a refusal the text is the refused address. If it differs from the one the task
            // started with, the engine was following a redirect, and the method is told as, for
            // example, "GET (a redirect)".
            tellRefused(text == url ? method : method + " (a redirect)", text);
        }
        HttpError error = errorFor(failure, text);
        fd::dispatchMain([this, id, error] { fail(id, error); });
    }
};

HttpTransport& HttpTransport::shared() {
    static HttpTransport transport;
    return transport;
}

HttpTransport::HttpTransport() : impl_(std::make_shared<Impl>()) {
    // The main loop is made first, so it outlives the engine that posts to it.
    fd::RunLoop::main();
    // Gives the initial authority file; setCAFile() replaces it later.
    if (const char* ca = std::getenv("TESSEL_CA_FILE")) impl_->caFile = ca;
}

HttpTransport::~HttpTransport() = default;

HttpTransport::TaskId HttpTransport::start(const URLRequest& request, Handlers handlers) {
    TaskId id = impl_->nextId++;
    auto main = std::make_shared<MainTask>();
    main->handlers = std::move(handlers);
    // Only the record gets the "GET" default; the engine is given the request's method as it
    // stands, even when empty.
    main->method = request.httpMethod.empty() ? "GET" : request.httpMethod;
    main->url = request.url;
    main->startedAt = fd::clock().now();
    main->sent = std::hash<std::string>{}(request.httpBody);
    // Multiplying by 31 before each addition makes the result depend on the order of the fields.
    for (const MultipartPart& part : request.multipartParts)
        for (const std::string* field : {&part.name, &part.data, &part.fileName})
            main->sent = main->sent * 31 + std::hash<std::string>{}(*field);
    std::shared_ptr<const HostGate> gate;
    {
        std::lock_guard lock(impl_->mutex);
        // Registered before any path that could end it, since fail() and drop() ignore an id they
        // cannot find.
        impl_->running[id] = main;
        impl_->started.push_back({id, main->method, main->url, main->startedAt, main->sent});
        if (impl_->started.size() > kStartsKept) impl_->started.pop_front();
        gate = impl_->gate;
    }
    Impl* impl = impl_.get();
    // The failure or timer closure below keeps this alive after start() returns. If that closure
    // is destroyed without running, the last reference goes and the task is dropped.
    auto unended = std::make_shared<Impl::Unended>(impl_, id);
    // Checks the first address only; redirects are left to the engine, which gets the allowed
    // hosts below. A refused request still gets an id and fails later on the main loop, without
    // reaching SentRequests or the engine.
    if (gate && !gate->admits(request.url)) {
        impl->tellRefused(main->method, request.url);
        HttpError error = errorFor(HttpEngineFailure::Refused, request.url);
        fd::dispatchMain([impl, id, error, unended] { impl->fail(id, error); });
        return id;
    }
    if (fd::Reachability::networkStatus() == fd::NetworkStatus::NotReachable) {
        HttpError error = HttpError::transport(kHttpErrorNotConnectedToInternet, HttpFailureCause::Network,
                                               "the network is not reachable");
        fd::dispatchMain([impl, id, error, unended] { impl->fail(id, error); });
        return id;
    }
    // Zero or a negative interval means 60. The timer starts before send(), so time spent waiting
    // for the module to load counts, and progress does not restart it.
    double timeout = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
    main->timer = fd::Timer::scheduled(timeout, false, [impl, id, unended](fd::Timer&) {
        // Ending the task first means that a reply arriving before the engine drops the request
        // finds no task and is ignored.
        impl->fail(id, HttpError::transport(kHttpErrorTimedOut, HttpFailureCause::Timeout, "the request timed out"));
        impl->removeOnWorker(id);
    }, fd::TimerMode::Common);

    SentRequests::tell(request.httpMethod, request.url);
    HttpEngineRequest sent;
    sent.id = id;
    sent.url = request.url;
    sent.method = request.httpMethod;
    sent.headers = request.headers.all();
    sent.body = request.httpBody;
    sent.parts = request.multipartParts;
    // authorityFor() locks `mutex` itself, so it must not be called with that lock held.
    sent.caFile = authorityFor(request.url);
    sent.followRedirects = request.followsRedirects;
    sent.maxBody = impl_->maxReplyBytes.load();
    // Uses the same gate that admitted the address above, even if setHostGate() has been called
    // since.
    if (gate) {
        sent.limitHosts = true;
        sent.allowedHosts = gate->hosts();
        sent.connectTo = gate->connections();
    }
    // A request can lower the limit but not raise it: with a transport limit of 1000, a request's
    // 200 gives 200, while 5000 or 0 leaves 1000.
    if (request.maxReplyBytes > 0 && request.maxReplyBytes < sent.maxBody) sent.maxBody = request.maxReplyBytes;
    impl_->send(std::move(sent));
    return id;
}

void HttpTransport::cancel(TaskId id) {
    Impl* impl = impl_.get();
    // The engine stops work at once, but the failure handler runs later on the main loop. An
    // outcome already posted there may still be delivered first, and the cancellation then does
    // nothing, as it does for an unknown id.
    impl->removeOnWorker(id);
    fd::dispatchMain([impl, id] {
        impl->fail(id, HttpError::transport(kHttpErrorCancelled, HttpFailureCause::Cancelled, "cancelled"));
    });
}

bool HttpTransport::isRunning(TaskId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running.count(id) != 0;
}

size_t HttpTransport::runningCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running.size();
}

std::vector<HttpTransport::Running> HttpTransport::running() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Running> out;
    out.reserve(impl_->running.size());
    // The order is that of the hash map, not the order of starting; lastStarted() gives that one.
    for (const auto& [id, task] : impl_->running) out.push_back({id, task->method, task->url, task->startedAt, task->sent});
    return out;
}

std::vector<HttpTransport::Running> HttpTransport::lastStarted() const {
    std::lock_guard lock(impl_->mutex);
    // Oldest first, with ended tasks included.
    return {impl_->started.begin(), impl_->started.end()};
}

void HttpTransport::setCAFile(std::string path) {
    std::lock_guard lock(impl_->mutex);
    impl_->caFile = std::move(path);
}

void HttpTransport::setHostGate(std::optional<HostGate> gate, Refused refused) {
    std::lock_guard lock(impl_->mutex);
    // No gate lifts the limit. Requests already started keep the gate they were given.
    impl_->gate = gate ? std::make_shared<const HostGate>(std::move(*gate)) : nullptr;
    impl_->refused = std::move(refused);
}

// Read once in start(), so requests already sent keep their old limit.
void HttpTransport::setMaxReplyBytes(size_t bytes) { impl_->maxReplyBytes = bytes; }

size_t HttpTransport::maxReplyBytes() const { return impl_->maxReplyBytes.load(); }

std::string HttpTransport::caFile() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->caFile;
}

void HttpTransport::setAuthorityForOrigin(const std::string& origin, std::string caFile) {
    std::lock_guard lock(impl_->mutex);
    // An empty file removes the entry, and the origin goes back to the general CA file.
    if (caFile.empty())
        impl_->originAuthorities.erase(originOf(origin));
    else
        impl_->originAuthorities[originOf(origin)] = std::move(caFile);
}

std::string HttpTransport::authorityFor(const std::string& url) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->originAuthorities.find(originOf(url));
    return it != impl_->originAuthorities.end() ? it->second : impl_->caFile;
}

#pragma once

#include "net/HostGate.h"
#include "net/HttpError.h"
#include "net/URLRequest.h"
#include "net/URLResponse.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The process's HTTP engine: libcurl's multi interface on a worker thread of its own (in the
// HTTP module, opened at the first request), with every handler run on the main run loop. TLS
// certificates and host names are always verified; a CA file can be added to trust (tests
// trust their own authority that way). Without the module every request fails with its reason.
// Time-outs are timers on fd::clock(), so a manual clock fires them. A request carries only the
// header fields it is given (no stored cookie); the Set-Cookie fields of every reply go to the
// process's cookie store (ui::WebCookieStore), which the web views send.
class HttpTransport {
public:
    using TaskId = uint64_t;

    struct Handlers {
        // (bytes in this step, bytes so far, bytes expected)
        std::function<void(int64_t, int64_t, int64_t)> uploadProgress;
        std::function<void(int64_t, int64_t, int64_t)> downloadProgress;
        // Any HTTP status arrives here; judging it is the caller's business.
        std::function<void(const URLResponse&, const std::string& body)> completion;
        std::function<void(const HttpError&)> failure;
    };

    static HttpTransport& shared();

    // Starts a request (from any thread); returns its id. Exactly one of completion and
    // failure runs later on the main run loop, unless the process ends first or the loop is
    // reset (RunLoop::resetForTesting), which ends the request without either.
    TaskId start(const URLRequest& request, Handlers handlers);
    // Ends a running request with a Cancelled failure; nothing when it has already ended.
    void cancel(TaskId id);
    bool isRunning(TaskId id) const;
    size_t runningCount() const;
    // The requests running now: each one's id, method, address, start (fd::clock()) and a hash
    // of what it sends (its body, or each part of a form); `endedAt` is 0 while it runs.
    struct Running {
        TaskId id = 0;
        std::string method, url;
        double startedAt = 0;
        size_t sent = 0;
        double endedAt = 0;
    };
    std::vector<Running> running() const;
    // The last kStartsKept requests started, running or ended, oldest first.
    static constexpr size_t kStartsKept = 256;
    std::vector<Running> lastStarted() const;

    // A PEM file of certificate authorities to trust instead of the system's. Env
    // TESSEL_CA_FILE gives the initial value.
    void setCAFile(std::string path);
    std::string caFile() const;
    // Requests to this origin ("https://127.0.0.1:18443") are verified against this PEM file
    // of authorities alone, whatever the CA file; an empty path forgets the origin. The app's
    // own local HTTPS peer is trusted this way, and nothing else with it.
    void setAuthorityForOrigin(const std::string& origin, std::string caFile);
    // The authorities a request to this address is verified against (empty: the system's).
    std::string authorityFor(const std::string& url) const;

    // With a gate, a request to a host it does not allow fails at once (kHttpErrorCannotFindHost),
    // before any name lookup, and so does a redirect to one, before it is followed; each
    // refusal is told to `refused` on the main run loop ("GET", the address; "GET (a redirect)"
    // for a redirect's address). Hosts the gate connects elsewhere are reached there. Read when a
    // request starts; nothing (the default) reaches any host.
    using Refused = std::function<void(const std::string& method, const std::string& url)>;
    void setHostGate(std::optional<HostGate> gate, Refused refused = {});

    // A reply body (after content decoding) above this many bytes ends its request with a
    // kHttpErrorDataLengthExceedsMaximum failure instead of being held. Read when a request starts.
    static constexpr size_t kDefaultMaxReplyBytes = size_t(32) << 20;
    void setMaxReplyBytes(size_t bytes);
    size_t maxReplyBytes() const;

    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

private:
    HttpTransport();
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

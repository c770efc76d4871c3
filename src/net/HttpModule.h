#pragma once

#include "net/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The HTTP module's interface (module "http", libcurl inside): the engine under HttpTransport.
// Only plain types cross, so the module links libcurl and nothing of ours.

struct HttpEngineRequest {
    uint64_t id = 0;
    std::string url;
    std::string method;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<MultipartPart> parts;  // when not empty, the body is these parts as multipart/form-data
    std::string caFile;                // empty: the system's authorities
    size_t maxBody = 0;
    bool followRedirects = true;
    // With `limitHosts`, only the hosts of `allowedHosts` (lower-case) are reached: the address
    // and every redirect followed; any other fails with Refused before its name is looked up.
    bool limitHosts = false;
    std::vector<std::string> allowedHosts;
    std::vector<std::string> connectTo;  // "HOST:PORT:TOHOST:TOPORT": HOST is reached there, unlooked-up
};

struct HttpEngineReply {
    int statusCode = 0;
    std::string url;  // after redirects
    std::vector<std::pair<std::string, std::string>> headers;  // the last head's fields, in order, repeats kept
    std::string body;
};

enum class HttpEngineFailure {
    TimedOut,
    CannotFindHost,
    CannotConnect,
    BadURL,
    UnsupportedURL,
    Untrusted,
    SecureConnectionFailed,
    ConnectionLost,
    CannotDecode,
    TooLarge,
    Refused,  // the text is the address refused
    Other,
};

// Hears the engine, on the engine's own thread.
class HttpEngineListener {
public:
    virtual void progress(uint64_t id, bool upload, int64_t soFar, int64_t expected) = 0;
    virtual void finished(uint64_t id, HttpEngineReply reply) = 0;
    virtual void failed(uint64_t id, HttpEngineFailure failure, std::string text) = 0;

protected:
    ~HttpEngineListener() = default;
};

// Runs requests on a thread of its own until destroyed; callable from any thread.
class HttpEngine {
public:
    virtual ~HttpEngine() = default;
    virtual void add(HttpEngineRequest request) = 0;
    // Drops a request without a report; nothing when it has ended.
    virtual void remove(uint64_t id) = 0;
};

class HttpModule {
public:
    static constexpr const char* kName = "http";
    static constexpr int kAbi = 3;
    // The listener outlives the engine.
    virtual std::unique_ptr<HttpEngine> start(HttpEngineListener& listener) = 0;

protected:
    ~HttpModule() = default;
};

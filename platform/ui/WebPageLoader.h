#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ui {

struct WebPageRequest {
    std::string url;
    std::string method = "GET";
    std::map<std::string, std::string> headers;
    std::string body;
};

// A redirect arrives as it is (its status and Location), for the web view to follow.
struct WebPageReply {
    int statusCode = 0;
    std::string url;
    std::string location;
    std::string contentType;
    std::string body;
};

// What fetches a web view's pages: the app gives the toolkit one (over its HTTP engine);
// without one a web view loads nothing by itself and a test ends its loads.
class WebPageLoader {
public:
    using Id = uint64_t;
    struct Handlers {
        std::function<void(const WebPageReply&)> reply;  // any HTTP status
        std::function<void(int code, const std::string& message)> failure;
    };
    virtual ~WebPageLoader() = default;
    // Exactly one handler runs later on the main run loop, unless the fetch is cancelled first.
    virtual Id start(const WebPageRequest& request, Handlers handlers) = 0;
    // No handler runs for a cancelled fetch.
    virtual void cancel(Id id) = 0;
};

}  // namespace ui

#pragma once

#include "net/HttpTransport.h"
#include "net/URLRequest.h"
#include "net/URLResponse.h"

#include <any>
#include <functional>
#include <optional>
#include <string>

// One request on its way through the transport: the request, and once it came, the reply's
// head and bytes. Handed to success and failure blocks (none for replies from the cache).
class IMHTTPRequestOperation {
public:
    explicit IMHTTPRequestOperation(URLRequest request) : request(std::move(request)) {}

    URLRequest request;
    std::optional<URLResponse> response;
    std::string responseData;
    std::any userInfo;
    std::function<void(int64_t, int64_t, int64_t)> uploadProgress;
    std::function<void(int64_t, int64_t, int64_t)> downloadProgress;

    bool isExecuting() const { return taskId_ != 0 && HttpTransport::shared().isRunning(taskId_); }
    void cancel() {
        if (taskId_ != 0) HttpTransport::shared().cancel(taskId_);
    }

    void setTaskId(HttpTransport::TaskId id) { taskId_ = id; }
    HttpTransport::TaskId taskId() const { return taskId_; }

private:
    HttpTransport::TaskId taskId_ = 0;
};

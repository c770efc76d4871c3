#pragma once

#include "foundation/Value.h"

#include <memory>
#include <string>

class IMFeedBackProxyDelegate {
public:
    virtual ~IMFeedBackProxyDelegate() = default;
    virtual void verifyFail(const std::string& text) = 0;
    virtual void feedBackSuccess(const std::string& text) = 0;
};

// Sends the feedback in one GET to the feedback host's "/leavewordsubmit/" and tells the
// delegate at once; the reply is only logged.
class IMFeedBackProxy {
public:
    static constexpr const char* kPath = "/leavewordsubmit/";

    std::weak_ptr<IMFeedBackProxyDelegate> delegate;

    void reqFeedBack(const std::string& comment, const std::string& phone);
    // The request's own fields (the HTTP client adds its common ones).
    static fd::Value feedbackParameters(const std::string& comment, const std::string& phone);
};

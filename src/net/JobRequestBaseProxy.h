#pragma once

#include "net/URLRequest.h"
#include "foundation/Value.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What every recruiting request carries back to its delegate (the request's attached object).
struct JobRequestAttachment {
    std::any block;  // the caller's block, when given
    std::any data;   // the caller's user data, when given
    std::string url;
};

class JobRequestDelegate {
public:
    virtual ~JobRequestDelegate() = default;
    // Every outcome of a sent request: code 0 success, -1 to -5 failures. data is null for none.
    virtual void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                               int64_t code,
                                                               const std::optional<std::string>& message) {
        (void)request, (void)data, (void)code, (void)message;
    }
};

// The recruiting side's request base: checks a request, sends it through IMHTTPClient,
// unwraps one of the two reply envelopes and reports one result code to its delegate.
class JobRequestBaseProxy {
public:
    static constexpr int64_t kSuccess = 0;
    static constexpr int64_t kRequestFailed = -1;
    static constexpr int64_t kUnwrapFailed = -2;
    static constexpr int64_t kServerError = -3;
    static constexpr int64_t kBadFormat = -4;
    static constexpr int64_t kRequestFailedWithMessage = -5;

    std::weak_ptr<JobRequestDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<JobRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // Envelope A: "respCode", "respData" (a JSON text or value), "errMsg" / "respMsg".
    void jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(const fd::Value& parameters,
                                                                             const std::string& method,
                                                                             const std::string& url, bool isCache,
                                                                             std::any block, std::any userData);
    // Envelope B: "resultcode" (and sometimes "respCode"), "errMsg" / "resultmsg".
    void newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(const fd::Value& parameters,
                                                                                const std::string& method,
                                                                                const std::string& url, bool isCache,
                                                                                std::any block, std::any userData);

    struct Outcome {
        int64_t code = 0;
        fd::Value data;
        std::optional<std::string> message;
    };
    // The unwrapping rules on their own.
    static Outcome unwrapEnvelopeA(const fd::Value& reply);
    static Outcome unwrapEnvelopeB(const fd::Value& reply);

private:
    enum class Envelope { A, B };
    void send(Envelope envelope, const fd::Value& parameters, const std::string& method, const std::string& url,
              std::any block, std::any userData);

    std::weak_ptr<JobRequestDelegate> delegate_;
};

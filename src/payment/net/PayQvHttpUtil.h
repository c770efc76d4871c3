#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace payqv {

// The request a reply or failure belongs to.
struct PayQvConnection {
    uint64_t id = 0;
    std::string url;  // the request's URL
};

class PayQvNSURLConnectionDelegate {
public:
    virtual ~PayQvNSURLConnectionDelegate() = default;
    // The reply (deciphered, or as received when it does not decipher).
    virtual void connectionDidFinishLoadingWithResponseMessage(const std::string& message,
                                                               const PayQvConnection& connection) {}
    // "网络请求异常，请稍后重试！..." or "网络请求错误，请稍后重试！错误码：N".
    virtual void connectionDidFinishLoadingWithErrorMessage(const std::string& message,
                                                            const PayQvConnection& connection) {}
};

// A screen's transport to the pay centre: form-encoded POSTs with the ticket as Cookie, over
// verified TLS, replies deciphered and delivered on the main loop. Sends never wait. Dropping
// the object (or cancelAll) cancels what is under way; a delegate that is gone gets nothing.
// Main thread only.
class PayQvHttpUtil {
public:
    explicit PayQvHttpUtil(std::weak_ptr<PayQvNSURLConnectionDelegate> delegate);
    ~PayQvHttpUtil();
    PayQvHttpUtil(const PayQvHttpUtil&) = delete;
    PayQvHttpUtil& operator=(const PayQvHttpUtil&) = delete;

    void setDelegate(std::weak_ptr<PayQvNSURLConnectionDelegate> delegate);

    // Sends `parameters` (an object, in its own key order) to `url`; returns the connection's id.
    uint64_t startHttpRequest(const std::string& url, const std::string& cookie, const fd::Value& parameters);
    // Ends every request under way without delivering anything.
    void cancelAll();
    size_t runningCount() const;

    // The block transport: exactly one block runs later on the main loop.
    static void sendhttpAsynchronousRequest(const std::string& url, const std::string& cookie,
                                            const fd::Value& parameters,
                                            std::function<void(const std::string&)> success,
                                            std::function<void(const std::string&)> failure);

    // Form body: key=escaped value joined by "&"; an object value goes as its compact JSON.
    static std::string jsonToPostData(const fd::Value& parameters);
    // Percent-escapes every UTF-8 byte but letters, digits and "-._~" (capital hex digits).
    static std::string stringValueFromStringWithEncoding(const std::string& value);
    // Compact JSON bytes.
    static std::string jsonToString(const fd::Value& value);
    // The parsed JSON (fragments allowed); null when malformed.
    static fd::Value stringToJSONDictionary(const std::string& text);

    // Failure texts.
    static std::string networkFailureText(const std::string& description, int64_t code);
    static std::string statusFailureText(int status);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace payqv

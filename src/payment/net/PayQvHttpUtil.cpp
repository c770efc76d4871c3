/*
 * Sends form-encoded POSTs through the shared HttpTransport and turns each outcome into a reply
 * text or a failure text. An instance keeps the ids of its requests in Impl and reports to a
 * weakly held delegate, while sendhttpAsynchronousRequest keeps no record and reports to two
 * callbacks. Both build the request and read the reply with the same helpers. Handlers hold Impl
 * weakly, so a request does not keep its owner alive.
 */
#include "payment/net/PayQvHttpUtil.h"

#include "net/HttpTransport.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Value.h"
#include "payment/net/PayQvDes3Util.h"

#include <set>

namespace payqv {

namespace {

// The text a person is shown for a failed connection, by the transport's code.
std::string localizedDescription(const HttpError& error)
{
    // Codes without a case share the default text; they can still be told apart because
    // networkFailureText appends the number.
    switch (error.code) {
    case kHttpErrorTimedOut: return "请求超时。";
    case kHttpErrorCannotFindHost: return "未能找到使用指定主机名的服务器。";
    case kHttpErrorCannotConnectToHost: return "未能连接到服务器。";
    case kHttpErrorConnectionLost: return "网络连接已中断。";
    case kHttpErrorNotConnectedToInternet: return "似乎已断开与互联网的连接。";
    case kHttpErrorBadURL:
    case kHttpErrorUnsupportedURL: return "不支持的URL。";
    case kHttpErrorServerCertificateUntrusted: return "此服务器的证书无效。";
    case kHttpErrorSecureConnectionFailed: return "发生了SSL错误，无法建立与该服务器的安全连接。";
    case kHttpErrorDataLengthExceedsMaximum: return "资源超出了最大大小。";
    case kHttpErrorCancelled: return "已取消";
    default: return "发生了未知错误。";
    }
}

URLRequest buildRequest(const std::string& url, const std::string& cookie, const fd::Value& parameters)
{
    URLRequest request(url);
    request.httpMethod = "POST";
    request.httpBody = PayQvHttpUtil::jsonToPostData(parameters);
    request.timeoutInterval = 60;
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    request.setValueForHTTPHeaderField(cookie, "Cookie");
    return request;
}

// The deciphered reply, or the text as received when it does not decipher.
std::string readReply(const std::string& body)
{
    // An empty result stands for failure here, so a reply sent in clear, such as an HTML page,
    // passes through unchanged. So does one whose deciphered text is empty.
    std::string text = PayQvDes3Util::decrypt(body);
    return text.empty() ? body : text;
}

}  // namespace

struct PayQvHttpUtil::Impl : std::enable_shared_from_this<PayQvHttpUtil::Impl> {
    std::weak_ptr<PayQvNSURLConnectionDelegate> delegate;
    std::set<HttpTransport::TaskId> running;

    void deliver(const PayQvConnection& connection, const std::string& text, bool failed)
    {
        // The locked pointer keeps the receiver alive until its callback returns.
        auto receiver = delegate.lock();
        if (!receiver)
            return;
        if (failed)
            receiver->connectionDidFinishLoadingWithErrorMessage(text, connection);
        else
            receiver->connectionDidFinishLoadingWithResponseMessage(text, connection);
    }
};

PayQvHttpUtil::PayQvHttpUtil(std::weak_ptr<PayQvNSURLConnectionDelegate> delegate) : impl_(std::make_shared<Impl>())
{
    impl_->delegate = std::move(delegate);
}

PayQvHttpUtil::~PayQvHttpUtil() { cancelAll(); }

void PayQvHttpUtil::setDelegate(std::weak_ptr<PayQvNSURLConnectionDelegate> delegate)
{
    impl_->delegate = std::move(delegate);
}

uint64_t PayQvHttpUtil::startHttpRequest(const std::string& url, const std::string& cookie,
                                         const fd::Value& parameters)
{
    auto connection = std::make_shared<PayQvConnection>();
    connection->url = url;
    std::weak_ptr<Impl> weak = impl_;
    HttpTransport::Handlers handlers;
    handlers.completion = [weak, connection](const URLResponse& response, const std::string& body) {
        // Fails once the owning PayQvHttpUtil is gone, which drops the reply. While it holds, Impl
        // outlives the callback even if the delegate destroys that owner.
        auto impl = weak.lock();
        if (!impl)
            return;
        // Erased before delivery, so a delegate that calls runningCount or cancelAll from its
        // callback no longer finds this request.
        impl->running.erase(connection->id);
        // After a status other than 200 only the failure is delivered.
        if (response.statusCode != 200)
            impl->deliver(*connection, statusFailureText(response.statusCode), true);
        else
            impl->deliver(*connection, readReply(body), false);
    };
    handlers.failure = [weak, connection](const HttpError& error) {
        auto impl = weak.lock();
        if (!impl)
            return;
        impl->running.erase(connection->id);
        // The cause decides, not the code: a cancelled request leaves the running set but the
        // delegate hears nothing.
        if (error.cause == HttpFailureCause::Cancelled)
            return;
        FD_LOG("Httperror:%s%lld", localizedDescription(error).c_str(), static_cast<long long>(error.code));
        impl->deliver(*connection, networkFailureText(localizedDescription(error), error.code), true);
    };
    // The handlers share this connection object and read its id only when they run. They must
    // therefore run after start has returned; otherwise they would erase id 0, and the insert
    // below would leave a finished request in the set.
    connection->id = HttpTransport::shared().start(buildRequest(url, cookie, parameters), std::move(handlers));
    impl_->running.insert(connection->id);
    return connection->id;
}

void PayQvHttpUtil::cancelAll()
{
    // The ids are moved to a local set first, so a failure handler that runs during cancel erases
    // from the emptied member and not from the set being iterated. The clear is needed because a
    // moved-from set has unspecified contents.
    auto running = std::move(impl_->running);
    impl_->running.clear();
    for (auto id : running)
        HttpTransport::shared().cancel(id);
}

size_t PayQvHttpUtil::runningCount() const { return impl_->running.size(); }

void PayQvHttpUtil::sendhttpAsynchronousRequest(const std::string& url, const std::string& cookie,
                                                const fd::Value& parameters,
                                                std::function<void(const std::string&)> success,
                                                std::function<void(const std::string&)> failure)
{
    auto ok = std::make_shared<std::function<void(const std::string&)>>(std::move(success));
    // Shared because both the completion and the failure handler may call it. Either callback may
    // be empty, hence the tests before each call.
    auto bad = std::make_shared<std::function<void(const std::string&)>>(std::move(failure));
    HttpTransport::Handlers handlers;
    handlers.completion = [ok, bad](const URLResponse& response, const std::string& body) {
        if (response.statusCode != 200) {
            if (*bad)
                (*bad)(statusFailureText(response.statusCode));
        } else if (*ok) {
            (*ok)(readReply(body));
        }
    };
    // Unlike the instance path, this one does not filter cancellations: they reach the failure
    // callback too.
    handlers.failure = [bad](const HttpError& error) {
        FD_LOG("Httperror:%s%lld", localizedDescription(error).c_str(), static_cast<long long>(error.code));
        if (*bad)
            (*bad)(networkFailureText(localizedDescription(error), error.code));
    };
    HttpTransport::shared().start(buildRequest(url, cookie, parameters), std::move(handlers));
}

std::string PayQvHttpUtil::stringValueFromStringWithEncoding(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // The unsigned type matters: a signed byte above 127 would give a negative index into hex. For
    // example, a space (0x20) becomes "%20" and "中" becomes "%E4%B8%AD", three characters per
    // byte, which is the worst case reserved above.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string PayQvHttpUtil::jsonToString(const fd::Value& value) { return fd::toJson(value); }

std::string PayQvHttpUtil::jsonToPostData(const fd::Value& parameters)
{
    std::string body;
    if (!parameters.is_object())
        return body;
    for (const auto& [key, value] : parameters.items()) {
        // A null keeps its key with an empty value, so {"a":"x y","b":null} gives "a=x%20y&b=".
        // Numbers and booleans go as their JSON text. Keys are added unescaped and must already
        // suit a form body.
        std::string text;
        if (value.is_string())
            text = value.get<std::string>();
        else if (!value.is_null())
            text = jsonToString(value);
        if (!body.empty())
            body += '&';
        body += key;
        body += '=';
        body += stringValueFromStringWithEncoding(text);
    }
    return body;
}

fd::Value PayQvHttpUtil::stringToJSONDictionary(const std::string& text)
{
    auto parsed = fd::parseJson(text);
    // A null Value makes the readers' is_object tests fail, so malformed text reads as a reply
    // with its keys absent.
    return parsed ? std::move(*parsed) : fd::Value();
}

std::string PayQvHttpUtil::networkFailureText(const std::string& description, int64_t code)
{
    return "网络请求异常，请稍后重试！" + description + std::to_string(code);
}

std::string PayQvHttpUtil::statusFailureText(int status)
{
    return "网络请求错误，请稍后重试！错误码：" + std::to_string(status);
}

}  // namespace payqv

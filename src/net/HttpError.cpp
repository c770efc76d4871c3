/*
 * Builds errors for two domains, one for requests that got no usable transport result and one for
 * replies that carry a status code, and maps a failure's cause to the text a user sees.
 */
#include "net/HttpError.h"

#include "foundation/Bundle.h"

HttpError HttpError::transport(int64_t code, HttpFailureCause cause, std::string description) {
    HttpError error;
    error.domain = kHttpTransportErrorDomain;
    error.code = code;
    error.cause = cause;
    error.description = std::move(description);
    return error;
}

HttpError HttpError::reply(int64_t code, HttpFailureCause cause, std::string description, int statusCode) {
    HttpError error;
    error.domain = kHttpReplyErrorDomain;
    error.code = code;
    error.cause = cause;
    error.description = std::move(description);
    error.statusCode = statusCode;
    return error;
}

const char* HttpError::messageKey(HttpFailureCause cause) {
    switch (cause) {
    case HttpFailureCause::Timeout: return "error_timeout";
    case HttpFailureCause::HttpStatus: return "error_http_status";
    case HttpFailureCause::UnreadableReply: return "error_reply_unreadable";
    case HttpFailureCause::Cancelled: return "error_cancelled";
    case HttpFailureCause::Network: break;
    }
    // Network leaves the switch and ends here, as would a value outside the enum.
    return "error_network";
}

std::string HttpError::localizedMessage(HttpFailureCause cause) {
    // Starts as the Network text, which that case leaves unchanged; the other causes replace it
    // before the table lookup.
    const char* fallback = "网络连接失败，请检查网络设置";
    switch (cause) {
    case HttpFailureCause::Timeout: fallback = "网络请求超时，请稍后再试"; break;
    case HttpFailureCause::HttpStatus: fallback = "服务器繁忙，请稍后再试"; break;
    case HttpFailureCause::UnreadableReply: fallback = "服务器返回数据有误"; break;
    case HttpFailureCause::Cancelled: fallback = "请求已取消"; break;
    case HttpFailureCause::Network: break;
    }
    return fd::Bundle::main().localizedString(messageKey(cause), fallback);
}

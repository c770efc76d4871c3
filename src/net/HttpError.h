#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <string>

// Why a request failed, which decides the text the caller is shown.
enum class HttpFailureCause { Timeout, Network, HttpStatus, UnreadableReply, Cancelled };

inline constexpr const char* kHttpTransportErrorDomain = "HttpTransportErrorDomain";
inline constexpr const char* kHttpReplyErrorDomain = "HttpReplyErrorDomain";

// Codes of the transport domain (negative, like the platform's URL loading codes).
enum HttpErrorCode : int64_t {
    kHttpErrorUnknown = -1,
    kHttpErrorCancelled = -999,
    kHttpErrorBadURL = -1000,
    kHttpErrorTimedOut = -1001,
    kHttpErrorUnsupportedURL = -1002,
    kHttpErrorCannotFindHost = -1003,
    kHttpErrorCannotConnectToHost = -1004,
    kHttpErrorConnectionLost = -1005,
    kHttpErrorBadServerResponse = -1011,
    kHttpErrorCannotDecodeContentData = -1016,
    kHttpErrorNotConnectedToInternet = -1009,
    kHttpErrorDataLengthExceedsMaximum = -1103,
    kHttpErrorSecureConnectionFailed = -1200,
    kHttpErrorServerCertificateUntrusted = -1202,
    // Reply domain.
    kHttpErrorUnacceptableStatus = -1011,
    kHttpErrorUnacceptableContentType = -1016,
    kHttpErrorJSONUnreadable = 3840,
    kHttpErrorXMLUnreadable = 3841,
};

struct HttpError {
    std::string domain;
    int64_t code = 0;
    HttpFailureCause cause = HttpFailureCause::Network;
    std::string description;   // for logs; never shown
    fd::Value userInfo = fd::Value::object();
    int statusCode = 0;        // the HTTP status when the reply came

    static HttpError transport(int64_t code, HttpFailureCause cause, std::string description);
    static HttpError reply(int64_t code, HttpFailureCause cause, std::string description, int statusCode);

    // The string-table key of the text a caller shows for this cause.
    static const char* messageKey(HttpFailureCause cause);
    // That text from the string table, with a built-in fallback.
    static std::string localizedMessage(HttpFailureCause cause);
};

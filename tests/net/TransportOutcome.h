#pragma once

#include "net/HttpTransport.h"

#include <optional>
#include <string>

// What a transfer ended with: its response and body, or its error.
struct TransportOutcome {
    std::optional<URLResponse> response;
    std::string body;
    std::optional<HttpError> error;
    bool done() const { return response || error; }
};

// Handlers that write a transfer's end into OUTCOME.
inline HttpTransport::Handlers recordInto(TransportOutcome& outcome) {
    HttpTransport::Handlers handlers;
    handlers.completion = [&outcome](const URLResponse& response, const std::string& body) {
        outcome.response = response;
        outcome.body = body;
    };
    handlers.failure = [&outcome](const HttpError& error) { outcome.error = error; };
    return handlers;
}

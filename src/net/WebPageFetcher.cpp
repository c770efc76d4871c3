#include "net/WebPageFetcher.h"

#include "net/HttpTransport.h"

#include <memory>

ui::WebPageLoader::Id WebPageFetcher::start(const ui::WebPageRequest& request, Handlers handlers) {
    URLRequest sent(request.url);
    sent.httpMethod = request.method;
    sent.httpBody = request.body;
    for (const auto& [name, value] : request.headers) sent.setValueForHTTPHeaderField(value, name);
    auto shared = std::make_shared<Handlers>(std::move(handlers));
    HttpTransport::Handlers h;
    h.completion = [shared](const URLResponse& response, const std::string& body) {
        if (!shared->reply) return;
        ui::WebPageReply reply;
        reply.statusCode = response.statusCode;
        reply.url = response.url;
        reply.contentType = response.headerField("Content-Type").value_or("");
        reply.body = body;
        auto handler = std::move(shared->reply);
        shared->failure = nullptr;
        handler(reply);
    };
    // Cancelling is reported by the transport as a failure; a cancelled fetch hears nothing.
    h.failure = [shared](const HttpError& error) {
        if (!shared->failure || error.code == kHttpErrorCancelled) return;
        auto handler = std::move(shared->failure);
        shared->reply = nullptr;
        handler(int(error.code), error.description);
    };
    const Id id = HttpTransport::shared().start(sent, std::move(h));
    return id;
}

void WebPageFetcher::cancel(Id id) { HttpTransport::shared().cancel(id); }

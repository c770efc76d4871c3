/*
 * Turns a web view's page request into a URLRequest for the shared HttpTransport, and the
 * transport's reply back into a WebPageReply. start returns the transport's own id, so cancel can
 * hand it straight back. No state is kept here: the web view's handlers live in the closures given
 * to the transport.
 */
#include "net/WebPageFetcher.h"

#include "net/HttpTransport.h"

#include <utility>

ui::WebPageLoader::Id WebPageFetcher::start(const ui::WebPageRequest& request, Handlers handlers) {
    URLRequest sent(request.url);
    sent.httpMethod = request.method;
    sent.httpBody = request.body;
    sent.followsRedirects = false;
    // Of two headers whose names differ at most in case, the later one replaces the earlier.
    for (const auto& [name, value] : request.headers) sent.setValueForHTTPHeaderField(value, name);
    // The engine runs exactly one of its handlers.
    HttpTransport::Handlers h;
    h.completion = [reply = std::move(handlers.reply)](const URLResponse& response, const std::string& body) {
        if (!reply) return;
        ui::WebPageReply page;
        page.statusCode = response.statusCode;
        page.url = response.url;
        page.location = response.headerField("Location").value_or("");
        page.contentType = response.headerField("Content-Type").value_or("");
        page.body = body;
        reply(page);
    };
    // Cancelling is reported by the transport as a failure; a cancelled fetch hears nothing.
    h.failure = [failure = std::move(handlers.failure)](const HttpError& error) {
        if (failure && error.code != kHttpErrorCancelled) failure(int(error.code), error.description);
    };
    return HttpTransport::shared().start(sent, std::move(h));
}

void WebPageFetcher::cancel(Id id) { HttpTransport::shared().cancel(id); }

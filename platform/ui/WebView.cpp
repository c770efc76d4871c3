/*
 * Loads a web page through an exchangeable page loader and lays its text and links out as labels
 * in a scroll view. A load runs from start through fetch to received, which passes a redirect back
 * into fetch or shows the body, and ended closes it and tells the delegate. Delegate calls can
 * begin another load at almost any step, so later steps compare loading_, the main document's
 * number and the fetch id before they act. Without a loader a load stays open until finishLoad,
 * failLoad or stopLoading closes it.
 */
#include "ui/WebView.h"

#include "ui/Application.h"
#include "ui/DrawnState.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"
#include "ui/WebPageCharset.h"

#include "foundation/MainQueue.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "foundation/UrlOpener.h"
#include "foundation/UserDefaults.h"

#include <algorithm>
#include <cairo.h>
#include <mutex>

namespace ui {

namespace {

// Guards the loader slot below. The slot is a function's static, so it is built on first use,
// whatever order other files' globals are initialised in.
std::mutex loaderMutex;
std::shared_ptr<WebPageLoader>& installedLoader() {
    static std::shared_ptr<WebPageLoader> loader;
    return loader;
}

// These codes reach the app as the failure code, through the delegate's didFailLoadWithError and
// through lastLoadEnd.
constexpr int kUnsupportedURL = -1002;
constexpr int kTooManyRedirects = -1007;
constexpr int kDataLengthExceedsMaximum = -1103;
// A navigation the delegate refused in the middle of a load (a redirect).
constexpr int kFrameLoadInterrupted = 102;
constexpr int kMaxRedirects = 16;

// Where a link in a paragraph takes taps: over its words on one line, with them as its text.
class WebLinkArea : public View {
public:
    explicit WebLinkArea(std::string text) : text_(std::move(text)) {}
    std::string typeName() const override { return "WebLinkArea"; }
    std::string displayedText() const override { return text_; }

private:
    std::string text_;
};

bool isWebScheme(const std::string& url) {
    const std::string scheme = fd::UrlOpener::schemeOf(url);
    return scheme == "http" || scheme == "https";
}

}  // namespace

void WebView::setPageLoader(std::shared_ptr<WebPageLoader> loader) {
    std::lock_guard lock(loaderMutex);
    installedLoader() = std::move(loader);
}

// Returns a shared copy, so a caller can go on using the loader after setPageLoader has put
// another in its place.
std::shared_ptr<WebPageLoader> WebView::pageLoader() {
    std::lock_guard lock(loaderMutex);
    return installedLoader();
}

WebView::~WebView() { cancelFetch(); }

// The common way in for requests, links, reloads and back steps. The delegate is asked first,
// before any state of the current page changes, so a refusal leaves that page and its fetch alone.
// record is true for loadRequest and reload, which are logged as the app's own loads, and false
// for links, back steps and non-web redirects.
bool WebView::start(const WebNavigation& navigation, bool record) {
    const std::string& url = navigation.url;
    if (auto d = delegate.lock())
        if (!d->shouldStartNavigation(*this, navigation)) return false;
    if (isTelephoneLink(url)) {
        // Never loaded: the app's own request goes to the prompt as it is, a page's link as
        // openTelephoneLink says.
        if (record) {
            Application::shared().openURL(url);
            return true;
        }
        openTelephoneLink(url);
        return false;
    }
    // A frame inside the page is not fetched: it just takes the new address and a fresh document
    // number, while the main load carries on.
    if (!navigation.isMainFrame()) {
        frames_[navigation.frameId] = {url, nextDocument_++};
        return true;
    }
    // The pending fields are taken and reset before webViewDidStartLoad runs, so a load the
    // delegate starts from there does not inherit this one's headers or body. The explicit clear
    // is needed because a moved-from map has no specified content.
    auto headers = std::move(pendingHeaders_);
    const LoadBody body = pendingBody_;
    if (record) {
        loads_.push_back(url);
        loadHeaders_.push_back(headers);
        loadAgents_.push_back(userAgent());
        loadBodies_.push_back(body);
    }
    pendingHeaders_.clear();
    pendingBody_ = {"GET", ""};
    // The old fetch is dropped before the document changes, so its reply cannot land in the new
    // document.
    cancelFetch();
    newMainDocument(url);
    loading_ = true;
    lastEnd_.reset();
    const unsigned long document = mainDocument_;
    if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
    // The delegate may have started another load meanwhile.
    if (!loading_ || document != mainDocument_ || !pageLoader()) return true;
    // asked_ takes its copy of the headers before the next line moves them away; redirect builds
    // its follow-up requests from that copy.
    asked_ = {originOf(url), headers, body, 0};
    fetch(url, std::move(headers), body);
    return true;
}

// Runs later on the main loop, while this document still loads and nothing fetches it.
void WebView::endLater(std::function<void(WebView&)> step) {
    std::weak_ptr<View> weak = weak_from_this();
    fd::dispatchMain([weak, document = mainDocument_, step = std::move(step)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->loading_ && self->mainDocument_ == document && self->fetch_ == 0) step(*self);
    });
}

bool WebView::isTelephoneLink(const std::string& url) { return fd::UrlOpener::schemeOf(url) == "tel"; }

void WebView::openTelephoneLink(const std::string& url) { Application::shared().openURL(url); }

// Sends one request, for a first load or for a redirect. An address without a colon is taken whole
// as its scheme, so it ends as unsupported like any other scheme that is not about, http or https.
void WebView::fetch(const std::string& url, std::map<std::string, std::string> headers, const LoadBody& body) {
    const std::string scheme = fd::toLower(url.substr(0, url.find(':')));
    if (scheme == "about") {
        endLater([](WebView& web) {
            web.items_.clear();
            web.layoutPage();
            web.ended(false, 0, "");
        });
        return;
    }
    if (scheme != "http" && scheme != "https") {
        endLater([](WebView& web) { web.ended(true, kUnsupportedURL, "unsupported URL"); });
        return;
    }
    WebPageRequest request;
    request.url = url;
    request.method = body.method.empty() ? "GET" : body.method;
    request.body = body.body;
    std::string given;
    // Takes the screen's own cookie field out in any spelling, since the map tells "cookie" from
    // "Cookie" and both would otherwise be sent. erase gives the next position, so the iterator
    // moves on by itself only when nothing is removed.
    for (auto it = headers.begin(); it != headers.end();) {
        if (fd::toLower(it->first) == "cookie") {
            given = it->second;
            it = headers.erase(it);
        } else {
            ++it;
        }
    }
    // The screen's own text stays first and whole; the store adds none of the names it carries.
    const std::string stored = WebCookieStore::shared().cookieHeader(url, WebCookieStore::namesIn(given));
    std::string cookie = given;
    if (!stored.empty()) {
        // Joins the two parts with exactly one semicolon: given "a=1" or "a=1;" and stored "b=2",
        // both become "a=1; b=2". A blank given part gets the stored text without a separator.
        const std::string end = fd::trimCharacters(given, " \t");
        cookie += end.empty() ? stored : end.back() == ';' ? " " + stored : "; " + stored;
    }
    if (!cookie.empty()) headers["Cookie"] = cookie;
    bool agent = false;
    for (const auto& [name, value] : headers) agent = agent || fd::toLower(name) == "user-agent";
    if (!agent) headers["User-Agent"] = userAgent();
    request.headers = std::move(headers);

    // The loader is kept for this fetch, so cancelFetch reaches the one that started it even if
    // setPageLoader has installed another since.
    fetcher_ = pageLoader();
    if (!fetcher_) return;
    std::weak_ptr<View> weak = weak_from_this();
    // The handlers have to exist before start can return the id, so they share this cell, which is
    // filled in afterwards.
    auto id = std::make_shared<WebPageLoader::Id>(0);
    // Lets a reply through only if the view still lives and still waits for this very fetch.
    // fetch_ is cleared before the step because the step may start the next fetch, as a redirect
    // does, and clearing it later would wipe out that new id.
    auto mine = [weak, id](std::function<void(WebView&)> step) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->fetch_ != *id) return;
        self->fetch_ = 0;
        step(*self);
    };
    WebPageLoader::Handlers handlers;
    handlers.reply = [mine](const WebPageReply& reply) { mine([&](WebView& web) { web.received(reply); }); };
    handlers.failure = [mine](int code, const std::string& message) {
        mine([&](WebView& web) { web.ended(true, code, message); });
    };
    *id = fetcher_->start(request, std::move(handlers));
    fetch_ = *id;
}

// Zero means that nothing is being fetched. Setting it also makes the handlers of the cancelled
// fetch ignore a reply that still arrives.
void WebView::cancelFetch() {
    if (fetch_ != 0 && fetcher_) fetcher_->cancel(fetch_);
    fetch_ = 0;
}

// Any status shows its body and finishes, as on the phone; only the transport fails a load.
void WebView::received(const WebPageReply& reply) {
    const int status = reply.statusCode;
    // A redirect status without a location is not followed; its body is shown like any other
    // reply.
    if (!reply.location.empty() && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
        redirect(reply);
        return;
    }
    // The address the loader reports replaces the requested one, so relative links in the page
    // resolve against it.
    if (!reply.url.empty() && !history_.empty()) history_.back() = reply.url;
    const std::string type = fd::toLower(reply.contentType);
    // A missing content type is treated as HTML, and the search by substring also accepts
    // "application/xhtml+xml".
    const bool html = type.empty() || type.find("html") != std::string::npos;
    // A page too large to show is not read at all.
    const std::string body = reply.body.size() > WebPageText::kMaxPageBytes
                                 ? reply.body
                                 : WebPageCharset::utf8Text(reply.body, reply.contentType, html);
    if (html) {
        // When show refuses the page it has already ended the load as failed, so the success at
        // the bottom must be skipped.
        if (!show(body, currentURL())) return;
    } else if (type.rfind("text/", 0) == 0) {
        items_.clear();
        // Each line that is not blank becomes an item of its own, without trailing spaces and
        // carriage returns: "a\r\n\r\nb" gives "a" and "b". A last line without a newline counts
        // too, because end then falls back to the body's size.
        size_t start = 0;
        while (start < body.size()) {
            size_t end = body.find('\n', start);
            if (end == std::string::npos) end = body.size();
            std::string line = body.substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty()) items_.push_back({WebPageItem::Kind::Text, line, ""});
            start = end + 1;
        }
        layoutPage();
    } else {
        // Other types, such as pictures, leave an empty page, yet the load still counts as
        // finished.
        items_.clear();
        layoutPage();
    }
    ended(false, 0, "");
}

// A redirect is a navigation of its own: the delegate is asked again, as for a link from the
// document that redirects. The screen's header fields go only to the origin it asked.
void WebView::redirect(const WebPageReply& reply) {
    // The last history entry is moved on at every hop, so a relative location resolves against the
    // address that sent it, not against the first one asked for.
    const std::string from = currentURL();
    const std::string to = WebPageText::resolve(reply.location, from);
    if (to.empty()) {
        ended(true, kUnsupportedURL, "unsupported URL");
        return;
    }
    // Counts before comparing, so 16 redirects are followed and the 17th fails the load.
    if (++asked_.redirects > kMaxRedirects) {
        ended(true, kTooManyRedirects, "too many redirects");
        return;
    }
    const WebNavigation navigation{to, WebNavigationType::Other, 0, originOf(from)};
    const unsigned long document = mainDocument_;
    if (!isWebScheme(to)) {
        // Decided like a link the page follows; unless that starts a load, this one is over.
        start(navigation, false);
        // A refusal or a "tel:" address leaves the document number as it was, and this load must
        // be closed here. Another scheme has made a new document, so the numbers differ and
        // nothing is ended twice.
        if (loading_ && document == mainDocument_) ended(true, kFrameLoadInterrupted, "frame load interrupted");
        return;
    }
    if (auto d = delegate.lock()) {
        if (!d->shouldStartNavigation(*this, navigation)) {
            ended(true, kFrameLoadInterrupted, "frame load interrupted");
            return;
        }
        if (!loading_ || document != mainDocument_) return;
    }
    // The entry is replaced rather than added, so going back skips the redirecting address: with
    // history a, b and a redirect from b to c, it becomes a, c.
    if (!history_.empty()) history_.back() = to;
    // asked_.origin stays that of the first request, and cleared headers do not come back if a
    // later hop returns there. Stored cookies are unaffected, as fetch looks them up for the new
    // address.
    if (originOf(to) != asked_.origin) asked_.headers.clear();
    const int status = reply.statusCode;
    // 303 turns any method into GET, while 301 and 302 do so only for POST; 307 and 308 repeat the
    // method and body. Once the body is gone, its content type must go too.
    if (status == 303 || ((status == 301 || status == 302) && fd::toLower(asked_.body.method) == "post")) {
        asked_.body = {"GET", ""};
        std::erase_if(asked_.headers, [](const auto& h) { return fd::toLower(h.first) == "content-type"; });
    }
    fetch(to, asked_.headers, asked_.body);
}

// The first end wins: later calls find loading_ false and do nothing. The state is complete before
// the delegate is called, so it can read lastLoadEnd or start a new load, and nothing here
// overwrites that load afterwards.
void WebView::ended(bool failed, int code, const std::string& message) {
    if (!loading_) return;
    loading_ = false;
    lastEnd_ = LoadEnd{failed, code, message};
    if (auto d = delegate.lock()) {
        if (!failed)
            d->webViewDidFinishLoad(*this);
        else
            d->didFailLoadWithError(*this, code, message);
    }
}

bool WebView::show(const std::string& html, const std::string& pageURL) {
    if (html.size() > WebPageText::kMaxPageBytes) {
        items_.clear();
        layoutPage();
        ended(true, kDataLengthExceedsMaximum, "the page is too large to show");
        return false;
    }
    items_ = WebPageText::read(html, pageURL);
    layoutPage();
    return true;
}

// Rebuilds the whole page from items_, stacking one label per item from top to bottom. The scroll
// view is created with the first items and then reused, so an emptied page keeps its scroll view
// but has no labels.
void WebView::layoutPage() {
    if (!page_) {
        if (items_.empty()) return;
        page_ = make<ScrollView>(bounds());
        page_->setClipsToBounds(true);
        insertSubview(page_, 0);
    }
    page_->setFrame(bounds());
    // A copy of the list, because removing a view changes the list it is taken from.
    const auto old = page_->subviews();
    for (const auto& sub : old) sub->removeFromSuperview();
    const double width = std::max(0.0, bounds().width() - 24);
    // Remembered so that layoutSubviews can tell a new width, which wraps the text anew, from a
    // mere change of height.
    pageWidth_ = bounds().width();
    double y = 12;
    // The recognizers sit in this view's own subtree, so a strong pointer in them would keep the
    // view alive for good.
    std::weak_ptr<View> weak = weak_from_this();
    auto follows = [weak](const std::string& href) {
        return std::make_shared<TapGestureRecognizer>([weak, href](GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->followLink(href);
        });
    };
    for (const auto& item : items_) {
        auto label = make<Label>();
        label->setNumberOfLines(0);
        switch (item.kind) {
        case WebPageItem::Kind::Heading: label->setFont(Font::boldSystemFont(18)); break;
        case WebPageItem::Kind::Text: label->setFont(Font::systemFont(15)); break;
        case WebPageItem::Kind::Link:
            label->setFont(Font::systemFont(15));
            label->setTextColor(Color::systemBlue());
            label->setUserInteractionEnabled(true);
            label->addGestureRecognizer(follows(item.href));
            break;
        }
        if (item.links.empty()) {
            label->setText(item.text);
        } else {
            AttributedString text(item.text);
            for (const auto& link : item.links) text.addAttributes({.foreground = Color::systemBlue()}, link.range);
            label->setAttributedText(std::move(text));
        }
        const Size size = label->sizeThatFits({width, 0});
        // A link item is at least 30 high, and the next item starts below that full height, so tap
        // areas of neighbouring links do not overlap.
        const double height = std::max(size.height, item.kind == WebPageItem::Kind::Link ? 30.0 : 0.0);
        label->setFrame({12, y, width, height});
        page_->addSubview(label);
        // A link in the text takes taps where its words are drawn, on each line they lie on.
        if (!item.links.empty()) {
            // The text is laid out a second time to find where the links lie. Font and width must
            // match the label's, or the tap areas drift away from the drawn words.
            TextLayoutOptions options;
            options.font = label->font();
            options.maxWidth = width;
            const TextLayout drawn(*label->attributedText(), options);
            for (const auto& link : item.links) {
                // Link ranges count UTF-16 units while the text is UTF-8, so both ends are
                // converted. In "é link" the link starts at unit 2 but at byte 3, as é takes two
                // bytes.
                const std::string words = item.text.substr(
                    utf8OffsetOfUtf16(item.text, link.range.location),
                    utf8OffsetOfUtf16(item.text, link.range.end()) - utf8OffsetOfUtf16(item.text, link.range.location));
                for (const Rect& part : drawn.rangeFrames(link.range)) {
                    auto area = std::make_shared<WebLinkArea>(words);
                    // The rectangles are relative to the label, so its origin is added. The areas
                    // are added after the label and therefore lie above it.
                    area->setFrame({12 + part.x(), y + part.y(), part.width(), part.height()});
                    area->addGestureRecognizer(follows(link.href));
                    page_->addSubview(area);
                }
            }
        }
        y += height + 8;
    }
    // y already includes the gap of 8 below the last item, and 4 more make the bottom margin 12,
    // like the top one. A single item 20 high gives 12 + 20 + 8 + 4 = 44.
    page_->setContentSize({bounds().width(), y + 4});
    page_->setContentOffset({0, 0});
}

// Only a new width needs the labels rebuilt. A change of height alone just resizes the scroll
// view, which avoids layoutPage and its jump back to the top.
void WebView::layoutSubviews() {
    if (page_ && (page_->frame().size.width != bounds().width() || page_->frame().size.height != bounds().height())) {
        if (bounds().width() != pageWidth_)
            layoutPage();
        else
            page_->setFrame(bounds());
    }
}

bool WebView::loadRequest(const std::string& url) { return start({url, WebNavigationType::Other, 0, ""}, true); }

bool WebView::loadRequest(const std::string& url, const std::map<std::string, std::string>& headers) {
    pendingHeaders_ = headers;
    bool started = loadRequest(url);
    // A refused or "tel:" request returns from start without taking the headers, so they are
    // cleared here as well, or the next load would send them.
    pendingHeaders_.clear();
    return started;
}

bool WebView::loadRequest(const std::string& url, const std::map<std::string, std::string>& headers,
                          const std::string& method, const std::string& body) {
    pendingBody_ = {method, body};
    bool started = loadRequest(url, headers);
    pendingBody_ = {"GET", ""};
    return started;
}

// Shows markup the app supplies, without asking the delegate for permission or adding to loads().
// The base address becomes the current URL, against which the page's links are resolved.
void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_.push_back(html);
    cancelFetch();
    newMainDocument(baseURL.empty() ? "about:blank" : baseURL);
    loading_ = true;
    lastEnd_.reset();
    const unsigned long document = mainDocument_;
    if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
    if (!loading_ || document != mainDocument_ || !pageLoader()) return;
    endLater([html](WebView& web) {
        if (web.show(html, web.currentURL())) web.ended(false, 0, "");
    });
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return evaluateJavaScriptInFrame(script, 0);
}

std::string WebView::evaluateJavaScriptInFrame(const std::string& script, int frameId) {
    if (frameId != 0 && !frames_.count(frameId)) return "";
    // A main-frame script goes into both logs, a frame's script just into frameScripts_. A set
    // scriptAnswer replaces even the built-in answer for the agent.
    if (frameId == 0) scripts_.push_back(script);
    frameScripts_.push_back({frameId, script});
    if (scriptAnswer) return scriptAnswer(script);
    return script == "navigator.userAgent" ? userAgent() : "";
}

std::string WebView::userAgent() {
    std::string agent = fd::UserDefaults::standard().stringForKey(kUserAgentKey);
    return agent.empty() ? kEngineUserAgent : agent;
}

std::string WebView::documentURL(int frameId) const {
    if (frameId == 0) return currentURL();
    auto it = frames_.find(frameId);
    return it == frames_.end() ? "" : it->second.url;
}

// Scheme and host are lowered so that origins can be compared as plain strings. An address that
// does not parse or has no host, such as "about:blank", gives an empty origin.
std::string WebView::originOf(const std::string& url) {
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->scheme() || !parsed->host() || parsed->host()->empty()) return "";
    std::string origin = fd::toLower(*parsed->scheme());
    origin.append("://").append(fd::toLower(*parsed->host()));
    if (parsed->port()) origin.append(":").append(std::to_string(*parsed->port()));
    return origin;
}

unsigned long WebView::documentId(int frameId) const {
    if (frameId == 0) return mainDocument_;
    auto it = frames_.find(frameId);
    return it == frames_.end() ? 0 : it->second.id;
}

// Main documents and frames draw their numbers from one counter that starts at 1, so a number is
// not shared between them and 0 stays free for "unknown".
void WebView::newMainDocument(const std::string& url) {
    history_.push_back(url);
    mainDocument_ = nextDocument_++;
    frames_.clear();
}

int WebView::addFrame(const std::string& documentURL) {
    int id = nextFrame_++;
    frames_[id] = {documentURL, nextDocument_++};
    return id;
}

void WebView::reload() {
    if (!history_.empty()) {
        std::string url = history_.back();
        // Taken off first, because the new load adds the same address again.
        history_.pop_back();
        start({url, WebNavigationType::Reload, 0, ""}, true);
    }
}

// Ends the load silently: the delegate is not told and lastEnd_ is not set.
void WebView::stopLoading() {
    cancelFetch();
    loading_ = false;
}

bool WebView::goBack() {
    if (!canGoBack()) return false;
    // Two entries come off, the page being left and the target, because the load adds the target
    // again: from a, b, c the history becomes a, b.
    history_.pop_back();
    std::string url = history_.back();
    history_.pop_back();
    return start({url, WebNavigationType::BackForward, 0, ""}, false);
}

void WebView::finishLoad() {
    cancelFetch();
    ended(false, 0, "");
}

void WebView::failLoad(int code, const std::string& message) {
    cancelFetch();
    ended(true, code, message);
}

bool WebView::followLink(const std::string& url, WebNavigationType type, int frameId) {
    if (frameId != 0 && !frames_.count(frameId)) return false;
    // The origin is read from the frame's present document, before start can replace it.
    return start({url, type, frameId, frameOrigin(frameId)}, false);
}

void WebView::drawContent(cairo_t* cr) const {
    // A page stand-in: the address it shows, small and grey.
    std::string url = currentURL();
    if (url.empty() || !items_.empty()) return;
    TextLayoutOptions o;
    o.font = Font::systemFont(10);
    o.maxWidth = bounds().width() - 8;
    o.numberOfLines = 1;
    o.lineBreakMode = LineBreakMode::TruncatingMiddle;
    TextLayout(url, o).draw(cr, {bounds().x() + 4, bounds().y() + 4}, bounds().width() - 8, Color::gray());
}

void WebView::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    // The values that decide whether drawContent paints the address, and which one.
    s.add(currentURL()), s.add(items_.empty());
}

}  // namespace ui

#pragma once

#include "ui/View.h"
#include "ui/WebCookieStore.h"
#include "ui/WebPageLoader.h"
#include "ui/WebPageText.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class WebView;

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// One navigation as the engine reports it: the address, the frame it happens in (0 the main
// frame) and the origin ("scheme://host[:port]") of the document that asked for it, "" when
// the app itself asked.
struct WebNavigation {
    std::string url;
    WebNavigationType type = WebNavigationType::Other;
    int frameId = 0;
    std::string sourceOrigin;
    bool isMainFrame() const { return frameId == 0; }
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType) { return true; }
    // The whole navigation; by default only its address and type are asked about.
    virtual bool shouldStartNavigation(WebView& web, const WebNavigation& n) {
        return shouldStartLoadWithRequest(web, n.url, n.type);
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, int code, const std::string& message) {}
};

class ScrollView;

// A web page without scripts, styles or pictures. With a page loader given to the toolkit
// (setPageLoader) it fetches an http or https page with the cookies the shared store has for
// the address, follows its redirects (each asks the delegate again), ends the load with success (any reply, whatever its status, shows its body) or
// failure (no reply, or an HTML page above WebPageText::kMaxPageBytes: -1103), and shows the
// page's text and links (WebPageText) in a scroll view; a tapped link is followed through the delegate,
// as followLink is. Without a loader it loads nothing: a test plays the page's part (finish
// or fail the load, follow a link, answer a script). Either way it records what the app asks
// of it (loads, HTML, scripts). A "tel:" address the delegate lets through never loads: the
// app's own request goes to the telephone prompt as it is (recorded by the application's URL
// opener), a page's link to openTelephoneLink. Its pages are asked with the
// "UserAgent" default as agent when one is set, else with the engine's own; the script
// "navigator.userAgent" answers that agent unless a test answers scripts itself.
class WebView : public View {
public:
    WebView() = default;
    explicit WebView(const Rect& frame) : View(frame) {}
    ~WebView() override;

    // What fetches every web view's pages from now on (null: nothing does).
    static void setPageLoader(std::shared_ptr<WebPageLoader> loader);
    static std::shared_ptr<WebPageLoader> pageLoader();
    // The process's cookie store, which every web view shares.
    WebCookieStore& cookieStore() { return WebCookieStore::shared(); }
    const WebCookieStore& cookieStore() const { return WebCookieStore::shared(); }
    // The text and links shown of the page (empty while none is shown).
    const std::vector<WebPageItem>& pageItems() const { return items_; }
    // How the last load ended: nullopt while loading or before any.
    struct LoadEnd {
        bool failed = false;
        int code = 0;
        std::string message;
    };
    const std::optional<LoadEnd>& lastLoadEnd() const { return lastEnd_; }
    std::string typeName() const override { return "WebView"; }

    std::weak_ptr<WebViewDelegate> delegate;
    bool scalesPageToFit = false;

    static constexpr const char* kUserAgentKey = "UserAgent";
    static constexpr const char* kEngineUserAgent =
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";
    // The agent a load made now would send.
    static std::string userAgent();

    // Whether the address is a "tel:" one, in any spelling of the scheme.
    static bool isTelephoneLink(const std::string& url);

    // Asks the delegate; when it agrees, the load starts (recorded). False when refused.
    bool loadRequest(const std::string& url);
    // The same with header fields for the request (recorded beside the load).
    bool loadRequest(const std::string& url, const std::map<std::string, std::string>& headers);
    // The header fields of each recorded load, in the order of loads().
    const std::vector<std::map<std::string, std::string>>& loadHeaders() const { return loadHeaders_; }
    // The same with a method and a body (a form post), recorded beside the load.
    bool loadRequest(const std::string& url, const std::map<std::string, std::string>& headers,
                     const std::string& method, const std::string& body);
    struct LoadBody {
        std::string method;
        std::string body;
    };
    // The method and body of each recorded load ("GET" and "" unless given), in the order of loads().
    const std::vector<LoadBody>& loadBodies() const { return loadBodies_; }
    // The agent each recorded load was sent with, in the order of loads().
    const std::vector<std::string>& loadAgents() const { return loadAgents_; }
    // Whether documents may run scripts (the stand-in runs none; recorded for the app's choice).
    bool javaScriptEnabled = true;
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // Recorded; the answer comes from scriptAnswer (empty without one).
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The same in one frame's document (0 the main frame); nothing runs in a frame that is gone.
    std::string evaluateJavaScriptInFrame(const std::string& script, int frameId);
    struct FrameScript {
        int frameId;
        std::string script;
    };
    const std::vector<FrameScript>& frameScripts() const { return frameScripts_; }
    std::function<std::string(const std::string& script)> scriptAnswer;
    void reload();
    void stopLoading();
    bool goBack();
    bool canGoBack() const { return history_.size() > 1; }
    bool isLoading() const { return loading_; }
    // Whether the load in progress is being fetched (it will end by itself).
    bool isFetching() const { return fetch_ != 0; }
    // The address shown now ("" before the first load).
    std::string currentURL() const { return history_.empty() ? "" : history_.back(); }
    // The document a frame shows ("" for an unknown frame) and its origin.
    std::string documentURL(int frameId) const;
    std::string frameOrigin(int frameId) const { return originOf(documentURL(frameId)); }
    // A number for the document a frame shows now, new with every document (0 for an unknown
    // frame). A main-frame document replaces every frame of the one before.
    unsigned long documentId(int frameId) const;
    // "scheme://host[:port]" in lower case, the port only when the address names one; "" for
    // an address without a host.
    static std::string originOf(const std::string& url);

    // What the app asked for.
    const std::vector<std::string>& loads() const { return loads_; }
    const std::vector<std::string>& htmlLoads() const { return html_; }
    const std::vector<std::string>& scripts() const { return scripts_; }

    // ---- the page's part (tests)
    void finishLoad();
    void failLoad(int code, const std::string& message);
    // A link followed by the document of a frame (0 the main frame), in that frame: asks the
    // delegate like a load; a frame that is let through shows the new document. False when
    // nothing loads (a "tel:" link never does).
    bool followLink(const std::string& url, WebNavigationType type = WebNavigationType::LinkClicked,
                    int frameId = 0);
    // The page embeds a frame showing a document; gives the frame's id (from 1).
    int addFrame(const std::string& documentURL);

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    void layoutSubviews() override;

protected:
    // A page's "tel:" link the delegate let through: handed to the telephone prompt as it is.
    virtual void openTelephoneLink(const std::string& url);

private:
    bool start(const WebNavigation& navigation, bool record);
    void fetch(const std::string& url, std::map<std::string, std::string> headers, const LoadBody& body);
    void cancelFetch();
    void endLater(std::function<void(WebView&)> step);
    void received(const WebPageReply& reply);
    void redirect(const WebPageReply& reply);
    void ended(bool failed, int code, const std::string& message);
    // false when the page is too large to show: the load has then failed.
    bool show(const std::string& html, const std::string& pageURL);
    void layoutPage();
    // What the screen asked for in the load being fetched, for each redirect.
    struct Asked {
        std::string origin;
        std::map<std::string, std::string> headers;
        LoadBody body;
        int redirects = 0;
    };
    Asked asked_;
    std::shared_ptr<WebPageLoader> fetcher_;
    WebPageLoader::Id fetch_ = 0;
    std::vector<WebPageItem> items_;
    std::shared_ptr<ScrollView> page_;
    double pageWidth_ = -1;
    std::optional<LoadEnd> lastEnd_;
    std::vector<std::string> loads_, html_, scripts_, history_;
    std::vector<std::map<std::string, std::string>> loadHeaders_;
    std::vector<std::string> loadAgents_;
    std::map<std::string, std::string> pendingHeaders_;
    std::vector<LoadBody> loadBodies_;
    LoadBody pendingBody_{"GET", ""};
    std::vector<FrameScript> frameScripts_;
    void newMainDocument(const std::string& url);
    struct Document {
        std::string url;
        unsigned long id;
    };
    std::map<int, Document> frames_;
    int nextFrame_ = 1;
    unsigned long nextDocument_ = 1, mainDocument_ = 0;
    bool loading_ = false;
};

}  // namespace ui

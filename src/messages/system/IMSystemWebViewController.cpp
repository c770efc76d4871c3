/*
 * Shows one system notice, either as its web page or, without a usable web address, as a page
 * built here from its text and picture. viewDidLoad chooses the branch, sets the delegate and
 * starts the load. From then on shouldStartNavigation decides about navigations, and some
 * addresses are commands: they fill the share fields, open the share panel or jump inside the app
 * instead of loading. Such commands act only when fromOwnDocument accepts the document they come
 * from. The share button works apart from this, with the notice's own data.
 */
#include "messages/system/IMSystemWebViewController.h"

#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "messages/html/HtmlSanitizer.h"
#include "messages/seams/MessageSeams.h"
#include "messages/support/MarkDic.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "ui/Screen.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"
#include "widgets/web/IMWebView2.h"

#include <algorithm>
#include <cctype>

namespace {

// -1 marks a character that is no hex digit, which percentDecoded tests before it joins two
// digits.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter A. An incomplete or invalid escape such as "%4" or
// "%zz" stays as written, and the text is decoded once only, so "%2541" gives "%41".
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void report(const std::string& event, const fd::Value& fields) {
    IMReport::shareIntance().logWithDictionary(event, fields);
}

}  // namespace

IMSystemWebViewController::~IMSystemWebViewController() {
    delegate.reset();
    if (webView) webView->delegate.reset();
}

// Returns a reference to the one stored text, so an assignment through it changes the picture of
// later shares.
std::string& IMSystemWebViewController::logoAddress() {
    static std::string address = "https://img.tesseljob.com/logo/tessel_logo_120.png";
    return address;
}

// Besides missing and empty texts this rejects "null" in any case and exactly "(null)", words that
// can stand in a field for no value.
bool IMSystemWebViewController::usable(const std::optional<std::string>& text) {
    if (!text || text->empty()) return false;
    std::string upper = *text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL" && *text != "(null)";
}

// Skips leading spaces and then zeros, and judges by the next character: " 01" and "yes" are true,
// while "0", "no" and "-1" are false.
bool IMSystemWebViewController::readsTrue(const std::optional<std::string>& text) {
    if (!text) return false;
    size_t i = 0;
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) ++i;
    while (i < text->size() && (*text)[i] == '0') ++i;
    if (i >= text->size()) return false;
    char c = (*text)[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// "page" becomes "page?" plus the marker, "page?x=1" gets "&" before it, and "page?" takes the
// marker directly.
std::string IMSystemWebViewController::markedAddress(const std::string& url) {
    if (!url.empty() && url.back() == '?') return url + kAppMarker;
    if (url.find('?') == std::string::npos) return url + "?" + kAppMarker;
    return url + "&" + kAppMarker;
}

void IMSystemWebViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle("详情");
    ui::Rect b = view()->bounds();
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, b.width(), ui::Screen::main().bounds().height() - 64));
    view()->addSubview(webView);
}

void IMSystemWebViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // Set before either load starts, so that the first navigation is already put to
    // shouldStartNavigation.
    webView->delegate = std::dynamic_pointer_cast<IMSystemWebViewController>(shared_from_this());
    // Only a web address loads as a page (a pushed notice could name any address); any other
    // notice shows its own text and picture.
    if (xmlModel && usable(xmlModel->url) && HtmlSanitizer::isWebAddress(*xmlModel->url)) {
        if (readsTrue(xmlModel->hasShare)) {
            std::weak_ptr<IMSystemWebViewController> weak =
                std::static_pointer_cast<IMSystemWebViewController>(shared_from_this());
            initNavigationRightTextButtonAction("分享", [weak] {
                if (auto s = weak.lock()) s->shareSystemMsg();
            });
        }
        // Kept in the field because shareSystemMsg later shares this marked address.
        urlStr = markedAddress(*xmlModel->url);
        std::map<std::string, std::string> headers;
        const auto& ppu = IMMemMgr::sharedInstance().userPPU;
        // The ticket only travels to the service's own hosts.
        if (ppu && !ppu->empty() && ServiceHosts::shared().isTicketHost(urlStr)) headers["Cookie"] = *ppu;
        webView->loadRequest(urlStr, headers);
        report(kShowEvent, fd::Value{{"hasshare", "1"}});
    } else {
        // Must be set before the load, since fromOwnDocument accepts "about:blank" only for the
        // built-in page.
        builtIn_ = true;
        webView->javaScriptEnabled = false;
        webView->loadHTMLString(checkHtmlStr(), "");
        report(kShowEvent, fd::Value{{"hasshare", "0"}});
    }
}

// Gives the complete built-in page. Body and picture are each left out when unusable, so a notice
// with neither still yields a valid, empty page.
std::string IMSystemWebViewController::checkHtmlStr() const {
    if (!xmlModel) return "";
    std::string html =
        "<!doctype html>    <html>    <head>    <meta charset=\"utf-8\">    <title>无标题文档</title>    "
        "<meta name=\"viewport\" content=\"initial-scale=1.0,maximum-scale=1.0,minimum-scale=1.0,user-scalable=0,"
        "width=device-width\">    <meta name=\"format-detection\" content=\"telephone=no\">    "
        "<meta name=\"format-detection\" content=\"email=no\">    <meta name=\"format-detection\" "
        "content=\"address=no;\">    <meta name=\"apple-mobile-web-app-capable\" content=\"yes\">    "
        "<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"default\">    </head>    "
        "<body style=\"font-family:微软雅黑; margin:0; padding:0; text-align:center;\">    "
        "<section style=\"width:100%; margin:0 auto; padding-top:25px;\">    ";
    if (usable(xmlModel->body))
        html += "<div style=\"font-size:15px; text-align:left; color:#333;line-height:23px; margin:0 auto; "
                "padding-left:15px; padding-right:15px;\">" +
                HtmlSanitizer::sanitize(*xmlModel->body) + " </div>    ";
    // The address lands inside a quoted attribute and is therefore escaped, whereas the body above
    // is sanitized as markup.
    if (usable(xmlModel->picUrl) && HtmlSanitizer::isWebAddress(*xmlModel->picUrl))
        html += "<div style=\"width:100%; padding-top:37.5px;\"><img src=\"" + HtmlSanitizer::escape(*xmlModel->picUrl) +
                "\" style=\"width:100%;\"></div>    ";
    html += "</section>    </body>    </html>";
    return html;
}

// Shares the notice itself, unlike showShareView, which shares the values a page has sent.
void IMSystemWebViewController::shareSystemMsg() {
    if (!xmlModel) return;
    report(kShareEvent, fd::Value::object());
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(fd::Value{{"title", xmlModel->titleXML.value_or("")},
                                          {"content", xmlModel->body.value_or("")},
                                          {"url", urlStr},
                                          {"imgUrl", logoAddress()}});
    panel->show();
}

void IMSystemWebViewController::showShareView() {
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(
        fd::Value{{"title", shareTitle}, {"content", shareContent}, {"url", shareUrl}, {"imgUrl", shareImageUrl}});
    panel->show();
}

// Judges by the document in the navigation's frame, not by the address asked for. A document
// without an origin is refused, as is one whose origin is not in the allowed list.
bool IMSystemWebViewController::fromOwnDocument(ui::WebView& web, const ui::WebNavigation& navigation) const {
    std::string document = web.documentURL(navigation.frameId);
    if (builtIn_ && document == "about:blank") return true;
    std::string origin = ui::WebView::originOf(document);
    if (origin.empty()) return false;
    auto allowed = IMWebView2::allowedOrigins();
    return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

// False keeps the address from loading. Commands have the form name, "{:}", argument and are
// looked for in the decoded address; an address with fewer than two pieces goes straight to the
// scheme check.
bool IMSystemWebViewController::shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) {
    const std::string& address = navigation.url;
    std::vector<std::string> pieces = splitText(percentDecoded(address), "{:}");
    if (pieces.size() >= 2) {
        size_t at = pieces[0].find("tesseljob");
        // Drops whatever stands before "tesseljob", so a command is recognised behind any prefix.
        std::string command = at == std::string::npos ? "" : pieces[0].substr(at);
        if (command == "tesseljob:show") {
            if (!fromOwnDocument(web, navigation)) return false;
            // All four are emptied first, so a field left out of this command cannot keep the
            // value of an earlier one.
            shareImageUrl = shareTitle = shareContent = shareUrl = "";
            for (const auto& item : splitText(pieces[1], "{;}")) {
                std::vector<std::string> parts = splitText(item, "=");
                if (parts.size() < 2) continue;
                // Puts back the "=" signs inside a value: "shareUrl=page?a=1" splits into
                // "shareUrl", "page?a" and "1", and the last two are joined to "page?a=1".
                std::string joined = parts[1];
                for (size_t i = 2; i < parts.size(); ++i) joined += "=" + parts[i];
                if (parts[0] == "shareUrl") shareUrl = joined;
                else if (parts[0] == "shareImaggUrl") shareImageUrl = joined;
                else if (parts[0] == "shareTitle") shareTitle = parts[1];
                else if (parts[0] == "shareContent") shareContent = parts[1];
            }
            // One unusable field is enough to keep the panel closed; the command is still used up
            // and does not load.
            if (usable(shareUrl) && usable(shareTitle) && usable(shareImageUrl) && usable(shareContent))
                showShareView();
            return false;
        }
        // Opens the panel with the values that the last "tesseljob:show" left in the fields.
        if (at == std::string::npos && pieces[0].find("tesselshare") != std::string::npos) {
            if (pieces[1] == "share" && fromOwnDocument(web, navigation)) showShareView();
            return false;
        }
    }
    // Works on the address as sent, not the decoded one. "TJOB:me" is lowered to "tjob:" here and
    // so does not load, but it does not jump either, because the route is compared in its exact
    // spelling.
    std::string scheme = address.substr(0, 5);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "tjob:") {  // any spelling of the scheme is kept from loading; only known routes jump
        if (fromOwnDocument(web, navigation) && MessageSeams::isKnownJumpRoute(address) && MessageSeams::shared().jump)
            MessageSeams::shared().jump(address);
        return false;
    }
    return true;
}

// As the delegate, this screen receives the load events and hands them on to the web view's own
// handlers.
void IMSystemWebViewController::webViewDidStartLoad(ui::WebView& web) { webView->imWebViewDidStartLoad(web); }

void IMSystemWebViewController::webViewDidFinishLoad(ui::WebView& web) { webView->imWebViewDidFinishLoad(web); }

void IMSystemWebViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    webView->imWebViewDidFailLoadWithError(web, code, message);
}

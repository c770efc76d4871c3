#include "messages/html/HtmlSanitizer.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const std::set<std::string>& allowedElements() {
    static const std::set<std::string> names{
        "a",  "b",  "big", "blockquote", "br",    "caption", "center", "code", "col", "colgroup", "dd", "div",
        "dl", "dt", "em",  "font",       "h1",    "h2",      "h3",     "h4",   "h5",  "h6",       "hr", "i",
        "img", "li", "ol", "p",          "pre",   "s",       "small",  "span", "strong", "sub",   "sup", "table",
        "tbody", "td", "tfoot", "th",    "thead", "tr",      "u",      "ul"};
    return names;
}

// Dropped with everything inside.
const std::set<std::string>& droppedElements() {
    static const std::set<std::string> names{"script", "style", "iframe", "frame", "frameset", "object", "embed",
                                             "applet", "form", "input", "button", "textarea", "select", "link",
                                             "meta", "base", "svg", "math", "noscript", "template", "audio", "video"};
    return names;
}

const std::set<std::string>& allowedAttributes() {
    static const std::set<std::string> names{"class", "style", "align", "valign", "width", "height", "colspan",
                                             "rowspan", "color", "size", "face", "border", "cellpadding",
                                             "cellspacing", "bgcolor", "alt", "title"};
    return names;
}

bool safeStyle(const std::string& value) {
    std::string v = lower(value);
    for (const char* bad : {"url(", "image(", "image-set(", "cross-fade(", "element(", "src(", "expression",
                            "javascript:", "@import", "behavior", "-moz-binding", "\\"})
        if (v.find(bad) != std::string::npos) return false;
    return true;
}

bool safeLink(const std::string& url) {
    if (HtmlSanitizer::isWebAddress(url)) return true;
    return lower(url.substr(0, 5)) == "tjob:";
}

void emit(xmlNode* node, std::string& out) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE) {
            if (n->content) out += HtmlSanitizer::escape(reinterpret_cast<const char*>(n->content));
            continue;
        }
        if (n->type != XML_ELEMENT_NODE || !n->name) continue;
        std::string name = lower(reinterpret_cast<const char*>(n->name));
        if (droppedElements().count(name)) continue;
        if (!allowedElements().count(name)) {
            emit(n->children, out);
            continue;
        }
        out += "<" + name;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            std::string attr = lower(reinterpret_cast<const char*>(a->name));
            xmlChar* raw = xmlNodeListGetString(n->doc, a->children, 1);
            std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
            if (raw) xmlFree(raw);
            bool keep = allowedAttributes().count(attr) > 0;
            if (attr == "style") keep = safeStyle(value);
            if (attr == "href" && name == "a") keep = safeLink(value);
            if (attr == "src" && name == "img") keep = HtmlSanitizer::isWebAddress(value);
            if (keep) out += " " + attr + "=\"" + HtmlSanitizer::escape(value) + "\"";
        }
        if (name == "br" || name == "hr" || name == "img" || name == "col") {
            out += ">";
            continue;
        }
        out += ">";
        emit(n->children, out);
        out += "</" + name + ">";
    }
}

}  // namespace

std::string HtmlSanitizer::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

bool HtmlSanitizer::isWebAddress(const std::string& url) {
    std::string u = lower(url);
    size_t rest = u.rfind("https://", 0) == 0 ? 8 : u.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0 || rest >= u.size()) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21) return false;
    return u[rest] != '/';
}

std::string HtmlSanitizer::sanitize(const std::string& fragment) {
    if (fragment.empty()) return "";
    std::string wrapped = "<html><body><div>" + fragment + "</div></body></html>";
    htmlDocPtr doc = htmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return "";
    std::string out;
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNode* body = nullptr;
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && lower(reinterpret_cast<const char*>(n->name)) == "body") body = n;
    xmlNode* div = body ? body->children : nullptr;
    while (div && div->type != XML_ELEMENT_NODE) div = div->next;
    if (div) {
        emit(div->children, out);
        emit(div->next, out);  // whatever a stray closing tag pushed out of the wrapper
    }
    xmlFreeDoc(doc);
    return out;
}

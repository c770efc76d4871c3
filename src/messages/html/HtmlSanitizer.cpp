/*
 * Rebuilds a fragment from its parsed tree instead of editing the text: sanitize wraps and parses
 * it, and emit walks the nodes and writes out only what the lists and checks let through. Element
 * and attribute names are lowercased before the lists are asked, so entries in the lists must be
 * in lower case. Text and kept attribute values pass through escape on the way out.
 */
#include "messages/html/HtmlSanitizer.h"

#include "foundation/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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

// One hit drops the whole attribute: "color:red;background:URL(x)" loses its colour too. The
// backslash is listed because CSS escapes can spell the other words, as in "u\72l(".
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

void emit(const std::vector<fd::XmlElement>& nodes, size_t from, std::string& out) {
    for (size_t i = from; i < nodes.size(); ++i) {
        const fd::XmlElement& n = nodes[i];
        if (n.isText()) {
            out += HtmlSanitizer::escape(n.text());
            continue;
        }
        std::string name = lower(n.name());
        // Has to come before the unwrapping below, which would otherwise let the content of a
        // script through as text.
        if (droppedElements().count(name)) continue;
        if (!allowedElements().count(name)) {
            emit(n.nodes(), 0, out);
            continue;
        }
        out += "<" + name;
        for (const auto& a : n.attributes()) {
            std::string attr = lower(a.name);
            const std::string& value = a.value;
            bool keep = allowedAttributes().count(attr) > 0;
            // href and src are not in the list, so they survive only through these checks, and
            // only on a and img. A refused address drops the attribute; the element stays.
            if (attr == "style") keep = safeStyle(value);
            if (attr == "href" && name == "a") keep = safeLink(value);
            if (attr == "src" && name == "img") keep = HtmlSanitizer::isWebAddress(value);
            if (keep) out += " " + attr + "=\"" + HtmlSanitizer::escape(value) + "\"";
        }
        // These elements take no closing tag in HTML, and nodes under them are not written.
        if (name == "br" || name == "hr" || name == "img" || name == "col") {
            out += ">";
            continue;
        }
        out += ">";
        emit(n.nodes(), 0, out);
        out += "</" + name + ">";
    }
}

}  // namespace

// Works one character at a time, so the ampersands it adds are not escaped again. Input that is
// already escaped is: "&amp;" becomes "&amp;amp;".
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
    // Refuses spaces and control characters; the cast keeps UTF-8 bytes from 0x80 up from counting
    // as negative.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21) return false;
    return u[rest] != '/';
}

std::string HtmlSanitizer::sanitize(const std::string& fragment) {
    if (fragment.empty()) return "";
    auto doc = fd::XmlDocument::parseHtml("<html><body><div>" + fragment + "</div></body></html>", SIZE_MAX);
    if (!doc) return "";
    std::string out;
    const fd::XmlElement* body = nullptr;
    for (const fd::XmlElement* n : doc->root().children())
        if (lower(n->name()) == "body") body = n;
    if (!body) return out;
    const auto& nodes = body->nodes();
    // The first element in body is taken as the wrapper div, and its contents are written without
    // it. If a stray closing div stands between "a" and "b", "b" ends up beside the wrapper and
    // the second call picks it up.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].isText()) continue;
        emit(nodes[i].nodes(), 0, out);
        emit(nodes, i + 1, out);  // whatever a stray closing tag pushed out of the wrapper
        break;
    }
    return out;
}

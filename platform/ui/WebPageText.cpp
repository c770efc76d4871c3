/*
 * Turns an HTML page into a flat list of headings, paragraphs and links. WebPageText::read parses
 * the page and walks it with a Reader, which gathers words in one line and notes the links as byte
 * ranges of it. Each block element flushes that line into an item before and after its children,
 * and a last flush takes what remains. Link addresses pass through resolve, which makes them
 * absolute or gives "" for those not to be followed.
 */
#include "ui/WebPageText.h"

#include "foundation/Text.h"
#include "foundation/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace ui {

namespace {

const std::set<std::string>& hiddenElements() {
    // An element named here is skipped with everything inside it.
    static const std::set<std::string> names{"head",   "title", "script", "style", "noscript", "template",
                                             "iframe", "frame", "object", "embed", "svg",      "math",
                                             "select", "textarea", "img", "audio", "video",    "canvas", "input"};
    return names;
}

const std::set<std::string>& blockElements() {
    static const std::set<std::string> names{
        "p",   "div",    "br",     "li",      "ul",   "ol",   "tr",      "table",      "section", "article",
        "header", "footer", "nav", "main",    "aside", "blockquote", "pre", "dl",      "dt",      "dd",
        "hr",  "form",   "center", "figure",  "h1",   "h2",   "h3",      "h4",         "h5",      "h6",
        "body", "button", "caption", "fieldset", "address"};
    return names;
}

bool isHeading(const std::string& name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// HTML's white space.
constexpr const char* kSpaces = " \t\n\r\f";
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Appends text with runs of white space made one blank, none at the start of a line.
void appendCollapsed(std::string& line, const std::string& text) {
    for (char c : text) {
        if (isSpace(c)) {
            // Looking at the end of the line, not of this text, lets white space collapse across
            // neighbouring elements too.
            if (!line.empty() && line.back() != ' ') line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
}

std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The spans are offsets into `line`, so the two are filled and cleared together.
struct Reader {
    std::string pageURL;
    std::vector<WebPageItem> items;
    std::string line;
    // The links of the line: byte offsets into it, and the address.
    struct Span {
        size_t start, end;
        std::string href;
    };
    std::vector<Span> spans;

    void flush(WebPageItem::Kind kind = WebPageItem::Kind::Text) {
        // Only the end is trimmed, so the spans' offsets stay right for the text; no span ends in
        // a blank.
        std::string text = withoutTrailingBlanks(line);
        std::vector<Span> found = std::move(spans);
        line.clear();
        spans.clear();
        // A list item's bullet alone (of an empty item) is no text.
        if (text.empty() || text == "•") return;
        // A paragraph, or list item, that is one link alone is that link.
        const size_t bullet = text.rfind("• ", 0) == 0 ? std::string("• ").size() : 0;
        // The sole link must reach the end of the text and start at 0 or just after the bullet.
        // The item then loses its bullet, and a heading that is one link becomes a Link too.
        if (found.size() == 1 && (found[0].start == 0 || found[0].start == bullet) && found[0].end == text.size()) {
            items.push_back({WebPageItem::Kind::Link, text.substr(found[0].start), std::move(found[0].href), {}});
            return;
        }
        WebPageItem item{kind, std::move(text), "", {}};
        for (auto& span : found) {
            // Spans count UTF-8 bytes but a range counts UTF-16 units. After "• " a link starts at
            // byte 4, which is unit 2.
            const size_t start = utf16Length(item.text.substr(0, span.start));
            const size_t length = utf16Length(item.text.substr(span.start, span.end - span.start));
            item.links.push_back({{start, length}, std::move(span.href)});
        }
        items.push_back(std::move(item));
    }

    void visit(const fd::XmlElement& node) {
        if (node.isText()) {
            appendCollapsed(line, node.text());
            return;
        }
        const std::string& name = node.name();
        if (hiddenElements().count(name)) return;
        if (name == "a") {
            // An anchor without a usable address or without words falls through and is read like
            // any other element.
            std::string href = WebPageText::resolve(node.attributeOr("href"), pageURL);
            if (!href.empty()) {
                std::string text;
                appendCollapsed(text, node.text());
                if (!withoutTrailingBlanks(text).empty()) {
                    // The link's words flow with the line; a blank before or after them is the line's.
                    size_t start = line.size();
                    appendCollapsed(line, node.text());
                    // Keeps the blanks around a link out of its range. With "See" in the line and
                    // " here " in the link, the line becomes "See here " and the range shrinks
                    // from 3..9 to 4..8.
                    if (start < line.size() && line[start] == ' ') ++start;
                    size_t end = line.size();
                    while (end > start && line[end - 1] == ' ') --end;
                    spans.push_back({start, end, std::move(href)});
                    return;
                }
            }
        }
        const bool block = blockElements().count(name) > 0;
        // Text gathered before the block becomes its own item, so it cannot run into the block's.
        if (block) flush();
        // The flush above has just emptied the line, so assigning loses nothing. If a paragraph
        // opens straight after, its flush drops the lone bullet.
        if (name == "li") line = "• ";
        // Cells of a row read as one line, apart.
        if ((name == "td" || name == "th") && !line.empty() && line.back() != ' ') line.push_back(' ');
        for (const auto& child : node.nodes()) visit(child);
        if (block) {
            flush(isHeading(name) ? WebPageItem::Kind::Heading : WebPageItem::Kind::Text);
        }
    }
};

// Length of "scheme:" at the start, 0 when the text has no scheme.
size_t schemeLength(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ':') return i + 1;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

}  // namespace

std::string WebPageText::resolve(const std::string& rawHref, const std::string& pageURL) {
    std::string href = fd::trimCharacters(rawHref, kSpaces);
    if (href.empty() || href[0] == '#') return "";
    if (const size_t scheme = schemeLength(href)) {
        // An address with its own scheme is already absolute and is returned as written.
        return fd::toLower(href.substr(0, scheme)) == "javascript:" ? "" : href;
    }
    const size_t scheme = schemeLength(pageURL);
    if (scheme == 0 || pageURL.compare(scheme, 2, "//") != 0) return "";
    if (href.rfind("//", 0) == 0) return pageURL.substr(0, scheme) + href;
    const size_t pathStart = pageURL.find_first_of("/?#", scheme + 2);
    const std::string origin = pageURL.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : pageURL.substr(pathStart);
    if (path[0] != '/') path = "/" + path;
    const std::string document = path.substr(0, path.find('#'));
    if (href[0] == '/') return origin + href;
    if (href[0] == '?') return origin + document.substr(0, document.find('?')) + href;
    // The query is cut off first, as a slash inside it would be taken for the end of the folder.
    std::string folder = document.substr(0, document.find('?'));
    folder = folder.substr(0, folder.rfind('/') + 1);
    while (href.rfind("./", 0) == 0) href.erase(0, 2);
    while (href.rfind("../", 0) == 0) {
        href.erase(0, 3);
        // The search starts before the closing slash: from "/a/b/", "../c" goes to "/a/" and gives
        // "/a/c". At "/" a further "../" is dropped, so a link cannot climb above the root.
        if (folder.size() > 1) folder = folder.substr(0, folder.rfind('/', folder.size() - 2) + 1);
    }
    return origin + folder + href;
}

std::vector<WebPageItem> WebPageText::read(const std::string& html, const std::string& pageURL) {
    auto doc = fd::XmlDocument::parseHtml(html, kMaxPageBytes);
    if (!doc) return {};
    Reader reader{pageURL, {}, {}};
    reader.visit(doc->root());
    // Takes text that no closing block has flushed.
    reader.flush();
    return reader.items;
}

}  // namespace ui

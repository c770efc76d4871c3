// Feeds a server's HTML fragment to the allow-list, then reads what it let through as a web view
// would and stops on anything that runs or loads: a script-bearing element, an event handler, or
// a link or picture address of another scheme than http, https (and "tjob:" for links).
#include "messages/html/HtmlSanitizer.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Lowercases through unsigned char, because std::tolower is undefined for a negative char, which
// bytes of non-ASCII text can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Aborts so that the fuzzer records the input as a crash; callers rely on it not returning.
[[noreturn]] void fail(const std::string& what, const std::string& output) {
    std::fprintf(stderr, "let through %s in:\n%s\n", what.c_str(), output.c_str());
    std::abort();
}

// Walks a node and its following siblings in the loop and goes down into children by recursion, so
// the root element is enough to reach the whole page.
void check(xmlNode* node, const std::string& output) {
    static const std::set<std::string> active{"script", "style", "iframe", "frame", "frameset", "object", "embed",
                                              "applet", "form", "input", "button", "textarea", "select", "link",
                                              "meta", "base", "svg", "math", "noscript", "template", "audio",
                                              "video"};
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || !n->name) continue;
        const std::string name = lower(reinterpret_cast<const char*>(n->name));
        if (active.count(name)) fail("<" + name + ">", output);
        for (xmlAttr* a = n->properties; a; a = a->next) {
            const std::string attr = lower(reinterpret_cast<const char*>(a->name));
            // Matches by prefix, so an "on..." attribute counts as a handler even when no browser
            // knows it.
            if (attr.rfind("on", 0) == 0) fail("handler " + attr, output);
            if (attr != "href" && attr != "src") continue;
            // Returns an allocated copy with entities resolved, to be freed with xmlFree, or null
            // for an attribute without a value.
            xmlChar* raw = xmlNodeListGetString(n->doc, a->children, 1);
            std::string value = raw ? lower(reinterpret_cast<const char*>(raw)) : "";
            if (raw) xmlFree(raw);
            // The explicit length 7 keeps the leading NUL in the set; a value of blanks alone
            // becomes empty.
            value.erase(0, value.find_first_not_of(std::string("\0 \t\r\n\f\v", 7)));
            bool web = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
            if (!web && !(attr == "href" && value.rfind("tjob:", 0) == 0)) fail(attr + "=" + value, output);
        }
        check(n->children, output);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fragment(reinterpret_cast<const char*>(data), size);
    const std::string output = HtmlSanitizer::sanitize(fragment);
    if (output.empty()) return 0;
    // The output is only a fragment, so it is parsed inside a body.
    const std::string page = "<html><body>" + output + "</body></html>";
    htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return 0;
    check(xmlDocGetRootElement(doc), output);
    // The nodes belong to the document, so it is freed only after the walk.
    xmlFreeDoc(doc);
    return 0;
}

#pragma once

#include <string>

// Cuts an HTML fragment from a server down to an allow-list: formatting, tables, lists,
// pictures and links with their harmless attributes (class, style, alignment, sizes, spans,
// colours). Scripts, styles, frames, forms and their contents go; other elements are
// unwrapped to their content; event handlers and every other attribute go; addresses keep
// only http and https (links also "tjob:"); style values that load or evaluate anything go.
class HtmlSanitizer {
public:
    static std::string sanitize(const std::string& fragment);
    // Text for HTML content or an attribute value.
    static std::string escape(const std::string& text);
    // An http or https address (scheme in any case, a host after "//").
    static bool isWebAddress(const std::string& url);
};

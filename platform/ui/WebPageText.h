#pragma once

#include "ui/AttributedString.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

// A link within the text of a paragraph or heading.
struct WebPageLink {
    TextRange range;   // UTF-16 units of the item's text
    std::string href;  // the address, made absolute against the page's
    bool operator==(const WebPageLink&) const = default;
};

// One item of a page as the web view shows it: a heading, a paragraph of text (with the links
// that flow in it) or a paragraph that is one link alone.
struct WebPageItem {
    enum class Kind { Heading, Text, Link };
    Kind kind = Kind::Text;
    std::string text;
    std::string href;  // Link: the address, made absolute against the page's
    std::vector<WebPageLink> links;  // Heading and Text: the links in the text, in order
    bool operator==(const WebPageItem&) const = default;
};

// What the web view draws of an HTML page: its text and links in reading order, white space
// collapsed; no scripts, styles, pictures, frames or forms. A block element (paragraph, list
// item, row, heading ...) starts a new item; a link is part of the text around it.
class WebPageText {
public:
    // The largest page read; a larger one reads as nothing.
    static constexpr size_t kMaxPageBytes = size_t(4) << 20;
    static std::vector<WebPageItem> read(const std::string& html, const std::string& pageURL);
    // A link's address made absolute against the page's ("", a fragment alone or a
    // "javascript:" link give "").
    static std::string resolve(const std::string& href, const std::string& pageURL);
};

}  // namespace ui

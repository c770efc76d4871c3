#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

// One item of a page as the web view shows it: a heading, a paragraph of text or a link.
struct WebPageItem {
    enum class Kind { Heading, Text, Link };
    Kind kind = Kind::Text;
    std::string text;
    std::string href;  // links: the address, made absolute against the page's
    bool operator==(const WebPageItem&) const = default;
};

// What the web view draws of an HTML page: its text and links in reading order, white space
// collapsed; no scripts, styles, pictures, frames or forms. A block element (paragraph, list
// item, row, heading ...) starts a new item; a link is an item of its own.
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

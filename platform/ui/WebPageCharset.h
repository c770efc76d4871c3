#pragma once

#include <string>

namespace ui {

// The character set a web page is read in: the one its reply's Content-Type names, else (for
// HTML) the one its markup declares in its first 1024 bytes (<meta charset> or an http-equiv
// Content-Type), else UTF-8. A name nothing can read is passed over.
class WebPageCharset {
public:
    static constexpr size_t kPrescanBytes = 1024;

    // The "charset" parameter of a Content-Type value ("" when none).
    static std::string ofContentType(const std::string& contentType);
    // The character set the markup declares ("" when none).
    static std::string declaredInMarkup(const std::string& html);
    // The page's text as UTF-8. Bytes the character set cannot read become U+FFFD.
    static std::string utf8Text(const std::string& body, const std::string& contentType, bool html);
};

}  // namespace ui

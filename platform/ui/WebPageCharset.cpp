/*
 * Finds which character set a page's bytes are in and turns them into UTF-8. utf8Text tries the
 * Content-Type value first and, for HTML only, falls back on a scan of the markup. Either label
 * passes through readerName, which maps it to a name iconv opens or to "" when nothing reads it.
 * Text that needs another reader then goes through convertedToUtf8. The functions share no
 * changing state; each conversion opens and closes its own iconv descriptor.
 */
#include "ui/WebPageCharset.h"

#include "foundation/Text.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <set>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr const char* kUtf8Name = "UTF-8";

bool isMarkupSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool startsWithLowered(const std::string& text, size_t at, const char* word) {
    // The word must be given in lower case, as only the text is lowered. Text that ends early does
    // not match.
    for (size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

// The value after "charset" and "=" in a Content-Type value, quoted or not; "" without one.
std::string charsetParameter(const std::string& value) {
    const std::string lower = fd::toLower(value);
    // The search runs on the lowered copy but the result is cut from the original, which keeps its
    // case. A "charset" with no "=" after it is passed over and the search goes on.
    for (size_t at = lower.find("charset"); at != std::string::npos; at = lower.find("charset", at + 1)) {
        size_t i = at + 7;
        while (i < value.size() && isMarkupSpace(value[i])) ++i;
        if (i >= value.size() || value[i] != '=') continue;
        ++i;
        while (i < value.size() && isMarkupSpace(value[i])) ++i;
        if (i < value.size() && (value[i] == '"' || value[i] == '\'')) {
            const size_t end = value.find(value[i], i + 1);
            // A quote that is never closed gives no name at all.
            return end == std::string::npos ? "" : value.substr(i + 1, end - i - 1);
        }
        size_t end = i;
        while (end < value.size() && !isMarkupSpace(value[end]) && value[end] != ';') ++end;
        return value.substr(i, end - i);
    }
    return "";
}

// Whether iconv reads this name.
bool iconvReads(const std::string& name) {
    iconv_t cd = iconv_open(kUtf8Name, name.c_str());
    // iconv_open reports failure as -1 cast to its handle type, not as null; such a handle must
    // not be closed.
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

// The name iconv reads a label as: "UTF-8" for UTF-8, "" for a label nothing reads. GB2312
// and GBK pages are read as GB18030, which holds both; Latin-1 and ASCII as Windows-1252, as
// browsers do.
std::string readerName(const std::string& label, bool fromMarkup) {
    const std::string name = fd::toLower(fd::trimCharacters(label, " \t\n\r\f"));
    if (name.empty()) return "";
    // Other characters are refused before iconv sees the label. A "/" in particular would let a
    // page add a suffix such as "//IGNORE", which some iconv versions take as an option.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':') return "";
    static const std::set<std::string> utf8{"utf-8", "utf8", "unicode-1-1-utf-8"};
    static const std::set<std::string> gb{"gbk",        "gb2312", "gb_2312",         "gb_2312-80", "chinese",
                                          "csgb2312", "x-gbk",  "csiso58gb231280", "iso-ir-58",  "gb18030"};
    static const std::set<std::string> latin{"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1",       "l1",
                                             "us-ascii",   "ascii",     "cp1252",     "windows-1252", "x-cp1252"};
    if (utf8.count(name)) return kUtf8Name;
    // Markup read as ASCII cannot be UTF-16.
    if (fromMarkup && name.rfind("utf-16", 0) == 0) return kUtf8Name;
    if (gb.count(name)) return "GB18030";
    if (latin.count(name)) return "WINDOWS-1252";
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Labels outside the tables are tried in upper case, and a failed trial gives "".
    return iconvReads(upper) ? upper : "";
}

// The attributes of a tag from `at` (just after its name) to its ">": name and value pairs,
// names in lower case. `at` ends after the ">".
std::vector<std::pair<std::string, std::string>> tagAttributes(const std::string& html, size_t& at) {
    std::vector<std::pair<std::string, std::string>> found;
    while (at < html.size()) {
        while (at < html.size() && (isMarkupSpace(html[at]) || html[at] == '/')) ++at;
        if (at >= html.size()) break;
        if (html[at] == '>') {
            ++at;
            break;
        }
        std::string name;
        // A "/" ends a name, so "<meta charset=gbk />" yields no attribute for the slash. An
        // unquoted value, in contrast, may hold one.
        while (at < html.size() && !isMarkupSpace(html[at]) && html[at] != '=' && html[at] != '>' && html[at] != '/')
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++]))));
        while (at < html.size() && isMarkupSpace(html[at])) ++at;
        std::string value;
        if (at < html.size() && html[at] == '=') {
            ++at;
            while (at < html.size() && isMarkupSpace(html[at])) ++at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                // Within quotes a ">" belongs to the value and does not end the tag.
                const char quote = html[at++];
                while (at < html.size() && html[at] != quote) value.push_back(html[at++]);
                // Steps over the closing quote. If it is missing, `at` ends one past the size, so
                // callers must compare with "<" and not with "!=".
                ++at;
            } else {
                while (at < html.size() && !isMarkupSpace(html[at]) && html[at] != '>') value.push_back(html[at++]);
            }
        }
        if (!name.empty()) found.emplace_back(std::move(name), std::move(value));
    }
    return found;
}

// The text read in the character set iconv knows as `from`; unreadable bytes become U+FFFD.
std::string convertedToUtf8(const std::string& text, const std::string& from) {
    iconv_t cd = iconv_open(kUtf8Name, from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    char buffer[4096];
    // iconv's signature wants a non-const pointer, though it only reads the input.
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        char* to = buffer;
        size_t room = sizeof buffer;
        // iconv moves `in` and `to` forward and lowers `left` and `room`, so each round resumes
        // where the last one stopped.
        const size_t done = iconv(cd, &in, &left, &to, &room);
        // Output is kept before the result is looked at, since a call that fails may have
        // converted characters up to that point.
        out.append(buffer, static_cast<size_t>(to - buffer));
        if (done != static_cast<size_t>(-1)) break;
        // The buffer was full; the next round goes on with an empty one.
        if (errno == E2BIG) continue;
        // A byte the character set cannot read, or a character cut off at the end.
        out.append("\xEF\xBF\xBD");
        // EINVAL means the input ends inside a character, so there is nothing more to convert.
        if (errno == EINVAL) break;
        // Skips a single byte, so that reading can pick up again at the very next one.
        ++in;
        --left;
        // Null arguments put the descriptor back in its initial shift state after the bad byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string WebPageCharset::ofContentType(const std::string& contentType) { return charsetParameter(contentType); }

std::string WebPageCharset::declaredInMarkup(const std::string& html) {
    const std::string head = html.substr(0, kPrescanBytes);
    size_t at = 0;
    while (at < head.size()) {
        // Comments are skipped whole, so a meta tag inside one does not count. One still open at
        // the end of the prescan hides the rest.
        if (head.compare(at, 4, "<!--") == 0) {
            const size_t end = head.find("-->", at + 4);
            if (end == std::string::npos) return "";
            at = end + 3;
        } else if (startsWithLowered(head, at, "<meta") && at + 5 < head.size() &&
                   (isMarkupSpace(head[at + 5]) || head[at + 5] == '/')) {
            at += 5;
            std::string charset, httpEquiv, content;
            for (const auto& [name, value] : tagAttributes(head, at)) {
                // The first charset attribute of the tag wins; for http-equiv and content the last
                // one does.
                if (name == "charset" && charset.empty()) charset = value;
                if (name == "http-equiv") httpEquiv = fd::toLower(value);
                if (name == "content") content = value;
            }
            if (charset.empty() && httpEquiv == "content-type") charset = charsetParameter(content);
            // A label nothing reads does not end the scan, so a later meta tag can still name a
            // usable one.
            if (!charset.empty() && !readerName(charset, true).empty()) return charset;
        } else if (head[at] == '<' && at + 1 < head.size() &&
                   (std::isalpha(static_cast<unsigned char>(head[at + 1])) || head[at + 1] == '/')) {
            ++at;
            while (at < head.size() && !isMarkupSpace(head[at]) && head[at] != '>') ++at;
            // The attributes are read only to move `at` past the tag. Otherwise a "<meta" inside a
            // quoted value, as in title="<meta charset=gbk>", would be taken for a real tag.
            tagAttributes(head, at);
        } else {
            ++at;
        }
    }
    return "";
}

std::string WebPageCharset::utf8Text(const std::string& body, const std::string& contentType, bool html) {
    std::string name = readerName(ofContentType(contentType), false);
    if (name.empty() && html) name = readerName(declaredInMarkup(body), true);
    // UTF-8 and unknown pages are returned byte for byte, with no check that they are valid UTF-8.
    if (name.empty() || name == kUtf8Name) return body;
    return convertedToUtf8(body, name);
}

}  // namespace ui

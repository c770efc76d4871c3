/*
 * Turns marked-up text into styled strings by two separate routes. The first scans simple tags
 * into runs, which are maps holding "content" plus attribute names and values, then joins the
 * contents and applies each run's attributes over its own range. The second reads an HTML subset
 * in one pass, keeping the current style and a stack of outer styles. Smaller builders style a
 * single piece of content, from strings or from ready colour and font values. Colour codes are
 * parsed by ColorAdditions, and colour names by a short table here.
 */
#include "base/screen/IMAttributeString.h"

#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"

#include <cstdlib>

namespace {
// Text that does not start with a number reads as 0, so an attribute such as underline=yes stays
// off.
long integerValue(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// Keeps empty pieces: "a==b" split at '=' gives "a", "" and "b". The result has at least one
// entry, even for empty input.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t i = s.find(sep, start);
        out.push_back(s.substr(start, i == std::string::npos ? std::string::npos : i - start));
        if (i == std::string::npos) break;
        start = i + 1;
    }
    return out;
}

std::string withoutQuotes(std::string s) {
    std::erase(s, '\'');
    return s;
}

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >>
        // 4 is 14, so three. A continuation byte in lead position gives 0 and fails.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}
}  // namespace

std::optional<ui::Color> IMAttributeString::colorFromTemplate(const std::string& name) {
    if (name == "red") return ui::Color::red();
    if (name == "yellow") return ui::Color::yellow();
    if (name == "green") return ui::Color::green();
    if (name == "black") return ui::Color::black();
    if (name == "white") return ui::Color::whiteColor();
    if (name == "gray") return ui::Color::gray();
    return std::nullopt;
}

ui::Color IMAttributeString::colorWithStringColorAlpha(const std::string& code, float alpha) {
    return ColorAdditions::colorWithStringColorAlpha(code, alpha);
}

int32_t IMAttributeString::getIntegerFromString(const std::string& text) { return IMUtility::getIntegerFromString(text); }

// Each round takes the plain text before a tag, then the tag with its text up to "</". `Hi <font
// color='red'>you</font> all` gives three runs: "Hi ", "you" with color red, and " all". Leading
// whitespace is skipped, and blank markup gives no runs.
std::vector<IMAttributeString::Run> IMAttributeString::scanAndHandleString(const std::string& markup) {
    std::vector<Run> runs;
    size_t pos = markup.find_first_not_of(" \t\r\n");
    if (pos == std::string::npos) return runs;
    const std::string& t = markup;
    while (pos < t.size()) {
        size_t lt = t.find('<', pos);
        if (lt == std::string::npos) lt = t.size();
        std::string s = t.substr(pos, lt - pos);
        pos = lt;
        size_t close = t.find("</", pos);
        if (close == std::string::npos) close = t.size();
        std::string p = t.substr(pos, close - pos);
        pos = close;
        // Both are empty only when the scan stands right on a "</". Nothing would move it forward,
        // so without this break the loop would never end.
        if (s.empty() && p.empty()) break;
        if (!s.empty()) {
            // The previous round stops on the closing tag's '>', which is dropped here. When that
            // was the last character, a run with empty content is added; the joining step skips
            // it.
            if (s[0] == '>') s.erase(0, 1);
            runs.push_back({{"content", s}});
        }
        if (p.empty()) continue;
        size_t gt = t.find('>', pos);
        pos = gt == std::string::npos ? t.size() : gt;
        size_t k = p.find('>');
        // A tag with no text behind it adds no run.
        if (k == std::string::npos || k + 1 == p.size()) continue;
        Run run;
        run["content"] = p.substr(k + 1);
        // Attributes are separated by spaces, so a value cannot contain one. The tag name has no
        // '=' and is passed over, as is a piece with more than one '='.
        for (const auto& piece : split(p.substr(0, k), ' ')) {
            if (piece.find('=') == std::string::npos) continue;
            auto parts = split(piece, '=');
            if (parts.size() != 2) continue;
            run[withoutQuotes(parts[0])] = withoutQuotes(parts[1]);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

ui::TextAttributes IMAttributeString::attributesOf(const Run& run) {
    ui::TextAttributes a;
    if (auto it = run.find("color"); it != run.end()) {
        // A '#' anywhere selects the code parser, where a malformed code gives the clear colour.
        // An unknown name instead leaves the foreground unset.
        if (it->second.find('#') != std::string::npos) a.foreground = colorWithStringColorAlpha(it->second, 1);
        else a.foreground = colorFromTemplate(it->second);
    }
    if (auto it = run.find("size"); it != run.end()) a.font = ui::Font::systemFont(std::strtod(it->second.c_str(), nullptr));
    if (auto it = run.find("underline"); it != run.end()) a.underline = integerValue(it->second) == 1;
    if (auto it = run.find("deleteline"); it != run.end()) a.strikethrough = integerValue(it->second) == 1;
    return a;
}

void IMAttributeString::addAttributeStringWithAttributesWithRange(ui::AttributedString& text, const Run& run,
                                                                  ui::TextRange range) {
    text.addAttributes(attributesOf(run), range);
}

// Works in two passes: the contents are joined first, then each run's attributes are laid over its
// stretch. Both passes must treat missing content alike, or the ranges would drift from the text.
ui::AttributedString IMAttributeString::imAttributeStringWithComponents(const std::vector<Run>& runs) {
    std::string joined;
    for (const auto& r : runs)
        if (auto it = r.find("content"); it != r.end()) joined += it->second;
    ui::AttributedString text(joined);
    size_t at = 0;
    for (const auto& r : runs) {
        auto it = r.find("content");
        if (it == r.end() || it->second.empty()) continue;
        // Ranges count UTF-16 units, not bytes. Contents "a" and "😀b" have lengths 1 and 3, so
        // their ranges start at 0 and 1.
        size_t len = ui::utf16Length(it->second);
        addAttributeStringWithAttributesWithRange(text, r, {at, len});
        at += len;
    }
    return text;
}

ui::AttributedString IMAttributeString::imAttributeStringWithString(const std::string& markup) {
    return imAttributeStringWithComponents(scanAndHandleString(markup));
}

std::optional<ui::AttributedString> IMAttributeString::imAttributeStringWithAttributes(const std::optional<Run>& run) {
    if (!run) return std::nullopt;
    auto it = run->find("content");
    if (it == run->end()) return std::nullopt;
    return ui::AttributedString(it->second, attributesOf(*run));
}

// Absent values get no key at all, so attributesOf() leaves the matching attribute unset instead
// of parsing an empty text.
IMAttributeString::Run IMAttributeString::imSetAttributeDicWithContentColorSize(const std::optional<std::string>& content,
                                                                                const std::optional<std::string>& color,
                                                                                const std::optional<std::string>& size) {
    Run run;
    if (content) run["content"] = *content;
    if (color) run["color"] = *color;
    if (size) run["size"] = *size;
    return run;
}

std::optional<ui::AttributedString> IMAttributeString::imAttributeStringWithContentColorSize(
    const std::optional<std::string>& content, const std::optional<std::string>& color,
    const std::optional<std::string>& size) {
    if (!content) return std::nullopt;
    return imAttributeStringWithAttributes(imSetAttributeDicWithContentColorSize(content, color, size));
}

std::optional<ui::AttributedString> IMAttributeString::imAttributeStringWithContentColorFont(
    const std::optional<std::string>& content, const std::optional<ui::Color>& color,
    const std::optional<ui::Font>& font) {
    if (!content) return std::nullopt;
    // Colour and font arrive ready made, so they skip the text parsing that the string variant
    // goes through.
    ui::TextAttributes a;
    a.foreground = color;
    a.font = font;
    return ui::AttributedString(*content, a);
}

// Text collects in `pending` and is emitted with the style in force when the next tag or the end
// is reached. Input that fails the UTF-8 check gives nullopt, while empty input gives an empty
// string.
std::optional<ui::AttributedString> IMAttributeString::imAttributeStringWithHTMLstr(const std::string& html) {
    if (!validUtf8(html)) return std::nullopt;
    ui::AttributedString out;
    ui::TextAttributes current;
    std::vector<ui::TextAttributes> stack;
    auto emit = [&](const std::string& text) {
        if (!text.empty()) out.append(ui::AttributedString(text, current));
    };
    std::string pending;
    for (size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            // This flush must precede any change of `current`, or text before the tag would take
            // on the style the tag brings.
            emit(pending);
            pending.clear();
            std::string tag = html.substr(i + 1, end - i - 1);
            bool closing = !tag.empty() && tag[0] == '/';
            // The name ends at the first space or slash after an optional leading slash: "br/"
            // gives "br", "/p" gives "p". It is then lowercased, so "BR" matches too.
            std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" /", closing ? 1 : 0) - (closing ? 1 : 0));
            for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (name == "br") pending += "\n";
            else if (closing) {
                // The newline is added after the flush and before the outer style returns, so it
                // is emitted with the outer style, not the paragraph's.
                if (name == "p") pending += "\n";
                if (!stack.empty()) current = stack.back(), stack.pop_back();
            } else if (name == "b" || name == "strong" || name == "font" || name == "u" || name == "span" || name == "p") {
                // The style is saved before the tag alters it, so the closing tag can restore it.
                // With an empty stack, a closing tag changes nothing.
                stack.push_back(current);
                // Bold keeps the point size of a font already in force and otherwise uses 12.
                if (name == "b" || name == "strong") current.font = ui::Font::boldSystemFont(current.font ? current.font->pointSize : 12);
                if (name == "u") current.underline = true;
                size_t c = tag.find("color=");
                if (c != std::string::npos) {
                    std::string v = tag.substr(c + 6);
                    // For `"#ff0000" size=2` the second quote is at index 8, so seven characters
                    // from index 1 are kept: #ff0000.
                    if (!v.empty() && (v[0] == '"' || v[0] == '\'')) v = v.substr(1, v.find(v[0], 1) - 1);
                    if (v.find('#') == 0) current.foreground = ColorAdditions::colorWithStringColorAlpha(v, 1);
                    else if (auto named = colorFromTemplate(v)) current.foreground = named;
                }
            }
            i = end + 1;
        } else if (html[i] == '&') {
            size_t semi = html.find(';', i);
            // Without a semicolon the entity is empty and matches nothing, so the '&' is kept as a
            // plain character. An unknown name such as "&foo;" likewise shows as written.
            std::string entity = semi == std::string::npos ? "" : html.substr(i + 1, semi - i - 1);
            static const std::map<std::string, std::string> names{
                {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\u00a0"}};
            if (auto it = names.find(entity); it != names.end()) {
                pending += it->second;
                i = semi + 1;
            } else if (entity.size() > 1 && entity[0] == '#') {
                long cp = entity[1] == 'x' ? std::strtol(entity.c_str() + 2, nullptr, 16) : std::strtol(entity.c_str() + 1, nullptr, 10);
                // A number outside this range adds no character, yet the whole entity is still
                // consumed.
                if (cp > 0 && cp < 0x110000) {
                    std::string u;
                    // Encodes the code point as one to four UTF-8 bytes: "&#8364;" is 0x20AC,
                    // which takes the three-byte branch and gives E2 82 AC.
                    if (cp < 0x80) u += char(cp);
                    else if (cp < 0x800) u += char(0xc0 | (cp >> 6)), u += char(0x80 | (cp & 0x3f));
                    else if (cp < 0x10000) u += char(0xe0 | (cp >> 12)), u += char(0x80 | ((cp >> 6) & 0x3f)), u += char(0x80 | (cp & 0x3f));
                    else u += char(0xf0 | (cp >> 18)), u += char(0x80 | ((cp >> 12) & 0x3f)), u += char(0x80 | ((cp >> 6) & 0x3f)), u += char(0x80 | (cp & 0x3f));
                    pending += u;
                }
                i = semi + 1;
            } else {
                pending += '&';
                ++i;
            }
        } else {
            pending += html[i++];
        }
    }
    // Text after the last tag has not been flushed yet, and neither has text before a '<' that
    // lacks its '>', which ends the loop early.
    emit(pending);
    return out;
}

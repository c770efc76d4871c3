#include "base/screen/FontMarkup.h"

#include "base/screen/ColorAdditions.h"

#include <optional>
#include <string_view>

namespace {

// One tag read at the start of a text: its colour ("#rrggbb"), its size when written, the text
// it wraps and how many bytes it takes. The scan is linear and keeps no stack per character,
// so texts of any length read.
struct Tag {
    std::string_view color;
    std::optional<int> size;
    std::string_view text;
    size_t length = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool take(std::string_view s, size_t& at, std::string_view word) {
    if (s.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
}

// A quote from `quotes` when one stands at `at` (taken), else none.
std::string_view quoteAt(std::string_view s, size_t& at, std::string_view quotes) {
    if (at < s.size() && quotes.find(s[at]) != std::string_view::npos) return s.substr(at++, 1);
    return {};
}

// "size=" already taken: an optional quote, one or two digits, the same quote.
std::optional<int> sizeValue(std::string_view s, size_t& at, std::string_view quotes) {
    std::string_view quote = quoteAt(s, at, quotes);
    size_t digits = 0;
    while (at + digits < s.size() && isDigit(s[at + digits])) ++digits;
    if (digits < 1 || digits > 2) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) value = value * 10 + (s[at + i] - '0');
    at += digits;
    if (!take(s, at, quote)) return std::nullopt;
    return value;
}

std::optional<Tag> tagAt(std::string_view s, FontMarkup::Form form) {
    const bool strict = form == FontMarkup::Form::Strict;
    size_t at = 0;
    if (!take(s, at, "<font color=")) return std::nullopt;
    std::string_view quote = quoteAt(s, at, strict ? "'" : "'\"");
    if (strict && quote.empty()) return std::nullopt;
    Tag tag;
    if (at + 7 > s.size() || s[at] != '#') return std::nullopt;
    for (size_t i = 1; i < 7; ++i)
        if (!isHex(s[at + i])) return std::nullopt;
    tag.color = s.substr(at, 7);
    at += 7;
    if (!take(s, at, quote)) return std::nullopt;
    if (strict || !take(s, at, ">")) {
        if (!take(s, at, " size=")) return std::nullopt;
        tag.size = sizeValue(s, at, strict ? "'" : "'\"");
        if (!tag.size || !take(s, at, ">")) return std::nullopt;
    }
    size_t end = s.find('<', at);
    if (end == std::string_view::npos || s.substr(end, 7) != "</font>") return std::nullopt;
    tag.text = s.substr(at, end - at);
    tag.length = end + 7;
    return tag;
}

std::string decoded(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, "&lt;") == 0) out += '<', i += 4;
        else if (text.compare(i, 4, "&gt;") == 0) out += '>', i += 4;
        else if (text.compare(i, 5, "&amp;") == 0) out += '&', i += 5;
        else out += text[i++];
    }
    return out;
}

}  // namespace

std::string FontMarkup::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

ui::AttributedString FontMarkup::styled(const std::string& text, Form form) {
    const std::string_view all(text);
    ui::AttributedString out;
    size_t at = 0;
    for (size_t start = all.find("<font color="); start != std::string_view::npos;
         start = all.find("<font color=", start + 1)) {
        std::optional<Tag> tag = tagAt(all.substr(start), form);
        if (!tag) continue;
        if (start > at) out.append(ui::AttributedString(decoded(all.substr(at, start - at))));
        ui::TextAttributes attrs;
        attrs.foreground = ColorAdditions::colorWithStringColorAlpha(std::string(tag->color), 1);
        if (tag->size && *tag->size > 0) attrs.font = ui::Font::systemFont(*tag->size);
        out.append(ui::AttributedString(decoded(tag->text), attrs));
        at = start + tag->length;
        // The next search starts where this tag ends (start + 1 is inside it).
        start = at - 1;
    }
    if (at < text.size()) out.append(ui::AttributedString(decoded(all.substr(at))));
    return out;
}

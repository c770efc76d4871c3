#include "chat/layout/IMRichTextLabel.h"

#include "base/screen/ColorAdditions.h"

#include <regex>

namespace {

const std::regex& fontTag() {
    static const std::regex tag(R"(<font color='(#[0-9A-Fa-f]{6})' size=(?:'(\d{1,2})'|(\d{1,2}))>([^<]*)</font>)");
    return tag;
}

// In a text with the app's markup, "&lt;", "&gt;" and "&amp;" stand for what a visitor typed.
std::string decoded(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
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

std::string IMRichTextLabel::escapeForMarkup(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

ui::AttributedString IMRichTextLabel::styled(const std::string& text) {
    ui::AttributedString out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), fontTag());
    size_t at = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        size_t start = static_cast<size_t>(m.position(0));
        if (start > at) out.append(ui::AttributedString(decoded(text.substr(at, start - at))));
        ui::TextAttributes attrs;
        attrs.foreground = ColorAdditions::colorWithStringColorAlpha(m[1].str(), 1);
        int size = std::stoi(m[2].matched ? m[2].str() : m[3].str());
        if (size > 0) attrs.font = ui::Font::systemFont(size);
        out.append(ui::AttributedString(decoded(m[4].str()), attrs));
        at = start + static_cast<size_t>(m.length(0));
    }
    if (at < text.size()) out.append(ui::AttributedString(decoded(text.substr(at))));
    return out;
}

void IMRichTextLabel::setRichText(const std::string& text) {
    rich_ = text;
    if (text.find("<font") == std::string::npos) setText(text);
    else setAttributedText(styled(text));
}

ui::Size IMRichTextLabel::optimumSize(double width) const { return sizeThatFits(ui::Size{width, ui::kUnbounded}); }

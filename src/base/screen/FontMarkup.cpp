#include "base/screen/FontMarkup.h"

#include "base/screen/ColorAdditions.h"

#include <regex>

namespace {

// Both patterns capture the colour in group 2, the size in group 4 and the text in group 5.
const std::regex& tagFor(FontMarkup::Form form) {
    static const std::regex strict(R"(<font color=(')(#[0-9A-Fa-f]{6})\1 size=('?)(\d{1,2})\3>([^<]*)</font>)");
    static const std::regex lenient(
        R"(<font color=(['"]?)(#[0-9A-Fa-f]{6})\1(?: size=(['"]?)(\d{1,2})\3)?>([^<]*)</font>)");
    return form == FontMarkup::Form::Strict ? strict : lenient;
}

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
    ui::AttributedString out;
    const std::regex& tag = tagFor(form);
    size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        size_t start = static_cast<size_t>(m.position(0));
        if (start > at) out.append(ui::AttributedString(decoded(text.substr(at, start - at))));
        ui::TextAttributes attrs;
        attrs.foreground = ColorAdditions::colorWithStringColorAlpha(m[2].str(), 1);
        if (m[4].matched) {
            int size = std::stoi(m[4].str());
            if (size > 0) attrs.font = ui::Font::systemFont(size);
        }
        out.append(ui::AttributedString(decoded(m[5].str()), attrs));
        at = start + static_cast<size_t>(m.length(0));
    }
    if (at < text.size()) out.append(ui::AttributedString(decoded(text.substr(at))));
    return out;
}

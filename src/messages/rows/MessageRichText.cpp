#include "messages/rows/MessageRichText.h"

#include "base/screen/ColorAdditions.h"

#include <regex>

namespace {

const std::regex& fontTag() {
    static const std::regex tag(
        R"(<font color=(['"]?)(#[0-9A-Fa-f]{6})\1(?: size=(['"]?)(\d{1,2})\3)?>([^<]*)</font>)");
    return tag;
}

std::string unescape(const std::string& text) {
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

std::string MessageRichText::escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

ui::AttributedString MessageRichText::styled(const std::string& text) {
    ui::AttributedString out;
    size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), fontTag()); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        size_t start = static_cast<size_t>(m.position(0));
        if (start > at) out.append(ui::AttributedString(unescape(text.substr(at, start - at))));
        ui::TextAttributes attrs;
        attrs.foreground = ColorAdditions::colorWithStringColorAlpha(m[2].str(), 1);
        if (m[4].matched) {
            int size = std::stoi(m[4].str());
            if (size > 0) attrs.font = ui::Font::systemFont(size);
        }
        out.append(ui::AttributedString(unescape(m[5].str()), attrs));
        at = start + static_cast<size_t>(m.length(0));
    }
    if (at < text.size()) out.append(ui::AttributedString(unescape(text.substr(at))));
    return out;
}

void MessageRichLabel::setRichText(const std::string& text) {
    rich_ = text;
    if (text.find("<font") == std::string::npos) {
        setAttributedText(std::nullopt);
        setText(text);
    } else {
        setAttributedText(MessageRichText::styled(text));
    }
}

#include "chat/layout/IMRichTextLabel.h"

#include "base/screen/ColorAdditions.h"

#include <regex>

namespace {

const std::regex& fontTag() {
    static const std::regex tag(R"(<font color='(#[0-9A-Fa-f]{6})' size=(?:'(\d{1,2})'|(\d{1,2}))>([^<]*)</font>)");
    return tag;
}

}  // namespace

ui::AttributedString IMRichTextLabel::styled(const std::string& text) {
    ui::AttributedString out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), fontTag());
    size_t at = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        size_t start = static_cast<size_t>(m.position(0));
        if (start > at) out.append(ui::AttributedString(text.substr(at, start - at)));
        ui::TextAttributes attrs;
        attrs.foreground = ColorAdditions::colorWithStringColorAlpha(m[1].str(), 1);
        int size = std::stoi(m[2].matched ? m[2].str() : m[3].str());
        if (size > 0) attrs.font = ui::Font::systemFont(size);
        out.append(ui::AttributedString(m[4].str(), attrs));
        at = start + static_cast<size_t>(m.length(0));
    }
    if (at < text.size()) out.append(ui::AttributedString(text.substr(at)));
    return out;
}

void IMRichTextLabel::setRichText(const std::string& text) {
    rich_ = text;
    if (text.find("<font") == std::string::npos) setText(text);
    else setAttributedText(styled(text));
}

ui::Size IMRichTextLabel::optimumSize(double width) const { return sizeThatFits(ui::Size{width, ui::kUnbounded}); }

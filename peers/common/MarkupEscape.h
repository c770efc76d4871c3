#pragma once

#include <string>

namespace peer {

// Text made safe inside markup: & < > " always, ' too when `apostrophe`.
inline std::string markupEscaped(const std::string& text, bool apostrophe) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'':
                if (apostrophe) out += "&#39;";
                else out.push_back(c);
                break;
            default: out.push_back(c);
        }
    }
    return out;
}

// For HTML pages, where attributes may be quoted either way.
inline std::string htmlEscaped(const std::string& text) { return markupEscaped(text, true); }

// For the XML the messaging peer writes (double-quoted attributes only).
inline std::string xmlEscaped(const std::string& text) { return markupEscaped(text, false); }

}  // namespace peer

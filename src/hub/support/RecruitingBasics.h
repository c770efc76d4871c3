#pragma once

#include "foundation/Bundle.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

// What the resume and message screens share: the string table's texts, the screen's width,
// usable texts, UTF-8 characters and "%@" formats.
namespace recruiting {

// The main screen's width in points.
inline double screenWidth() { return ui::Screen::main().bounds().width(); }

// The string table's text for `key`, the key itself when missing.
inline std::string localized(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// A text counts when it is not empty, its upper-case form is not "NULL" and it is not "(null)".
inline bool usable(const std::optional<std::string>& text) { return JobResumeModel::isUsableText(text); }

// The number of characters (code points) of a UTF-8 text.
inline size_t charCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The first n characters (code points) of a UTF-8 text.
inline std::string firstChars(const std::string& text, size_t n) {
    size_t i = 0, count = 0;
    while (i < text.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++count;
    }
    return text.substr(0, std::min(i, text.size()));
}

// Fills the first "%@" of a format.
inline std::string fillFormat(std::string format, const std::string& value) {
    auto at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, value);
    return format;
}

}  // namespace recruiting

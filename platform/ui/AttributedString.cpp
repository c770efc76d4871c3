/*
 * Stores UTF-8 text with attribute runs whose positions count UTF-16 units, and converts between
 * the two by walking the lead bytes. Runs stay in the order they were added, overlaps included,
 * and attributesAt lays them over one another when asked.
 */
#include "ui/AttributedString.h"

#include <algorithm>

namespace ui {

namespace {
// Bytes and UTF-16 units of the sequence starting at text[i].
void step(const std::string& text, size_t i, size_t& bytes, size_t& units) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A stray continuation byte, or a sequence cut off by the end of the text, counts as one byte,
    // so the callers' loops always advance.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    if (i + n > text.size()) n = 1;
    bytes = n;
    // Four-byte sequences are the characters UTF-16 writes as a surrogate pair.
    units = n == 4 ? 2 : 1;
}
thread_local size_t bytesRead = 0;
}  // namespace

size_t utf16BytesRead() { return bytesRead; }

void addUtf16BytesRead(size_t bytes) { bytesRead += bytes; }

size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t b, u;
        step(text, i, b, u);
        i += b, units += u;
    }
    bytesRead += text.size();
    return units;
}

size_t utf8OffsetOfUtf16(const std::string& text, size_t index) {
    size_t units = 0, i = 0;
    // An index inside a surrogate pair rounds up to the end of the character: for a single
    // four-byte character, index 1 gives 4.
    while (i < text.size() && units < index) {
        size_t b, u;
        step(text, i, b, u);
        i += b, units += u;
    }
    bytesRead += i;
    return i;
}

void TextAttributes::merge(const TextAttributes& o) {
    if (o.foreground) foreground = o.foreground;
    if (o.font) font = o.font;
    // The flags can only be switched on, so a later run cannot take an underline away.
    if (o.underline) underline = true;
    if (o.strikethrough) strikethrough = true;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    if (!attributes.empty()) addAttributes(attributes, {0, length_});
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    if (range.location >= length_) return;
    // Compared with what is left after location, so a huge length cannot overflow a sum.
    range.length = std::min(range.length, length_ - range.location);
    if (range.length == 0 || attributes.empty()) return;
    runs_.push_back({range, attributes});
}

void AttributedString::append(const AttributedString& other) {
    // Taken before length_ grows: appending to "ab" moves a run at 0 to 2.
    size_t base = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (auto run : other.runs_) {
        run.range.location += base;
        runs_.push_back(run);
    }
}

TextAttributes AttributedString::attributesAt(size_t index) const {
    TextAttributes out;
    for (const auto& run : runs_)
        if (index >= run.range.location && index < run.range.end()) out.merge(run.attributes);
    return out;
}

size_t AttributedString::byteOffset(size_t utf16Index) const { return utf8OffsetOfUtf16(text_, utf16Index); }

}  // namespace ui

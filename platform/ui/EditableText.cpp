#include "ui/EditableText.h"

#include <atomic>

#include <cstdint>

namespace ui {

namespace {

bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// Bytes of the sequence a lead byte starts, as `utf16Length` reads it; 0 for a byte that
// starts none.
size_t sequenceBytes(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 0;
}

// Whether `text` is whole sequences, each a lead byte and its continuation bytes.
bool wholeSequences(std::string_view text) {
    addUtf16BytesRead(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceBytes(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if (!continuation(static_cast<unsigned char>(text[i + k]))) return false;
        i += n;
    }
    return true;
}

// UTF-16 units of whole sequences: one per character, two for a four-byte one.
size_t unitsOfWhole(std::string_view text) {
    addUtf16BytesRead(text.size());
    size_t units = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        units += continuation(b) ? 0 : b >= 0xf0 ? 2 : 1;
    }
    return units;
}

}  // namespace

uint64_t EditableText::nextRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void EditableText::assign(std::string text) {
    revision_ = nextRevision();
    text_ = std::move(text);
    length_ = utf16Length(text_);
    whole_ = wholeSequences(text_);
}

size_t EditableText::byteOffset(size_t index) const {
    if (index >= length_) return text_.size();
    if (!whole_ || index < length_ / 2) return utf8OffsetOfUtf16(text_, index);
    // Back from the end, a character at a time; a position inside a surrogate pair lands after
    // the pair, as the walk from the start does.
    size_t i = text_.size(), units = length_;
    while (units > index) {
        size_t lead = i - 1;
        while (lead > 0 && continuation(static_cast<unsigned char>(text_[lead]))) --lead;
        const size_t width = static_cast<unsigned char>(text_[lead]) >= 0xf0 ? 2 : 1;
        if (units - width < index) break;
        addUtf16BytesRead(i - lead);
        i = lead;
        units -= width;
    }
    return i;
}

EditableText::Bytes EditableText::replace(TextRange range, std::string_view replacement) {
    const size_t end = range.length > SIZE_MAX - range.location ? SIZE_MAX : range.end();
    Bytes bytes{byteOffset(range.location), byteOffset(end)};
    revision_ = nextRevision();
    const std::string_view removed(text_.data() + bytes.from, bytes.to - bytes.from);
    if (whole_ && wholeSequences(replacement)) {
        length_ = length_ - unitsOfWhole(removed) + unitsOfWhole(replacement);
        text_.replace(bytes.from, bytes.to - bytes.from, replacement);
    } else {
        text_.replace(bytes.from, bytes.to - bytes.from, replacement);
        length_ = utf16Length(text_);
        whole_ = wholeSequences(text_);
    }
    return bytes;
}

}  // namespace ui

#pragma once

#include "ui/AttributedString.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// The text an editor holds: its UTF-8 bytes and its length in UTF-16 units, kept as it is
// edited, so that an edit near the end (where typing goes) costs what it changes, however long
// the text. UTF-16 positions count as `utf16Length` and `utf8OffsetOfUtf16` count them.
class EditableText {
public:
    const std::string& str() const { return text_; }
    bool empty() const { return text_.empty(); }
    // UTF-16 units.
    size_t length() const { return length_; }
    // Differs after every change from what it was before, and from every other text's: what a
    // frame compares instead of the whole text.
    uint64_t revision() const { return revision_; }

    void assign(std::string text);
    void clear() { assign(std::string()); }
    // Byte offset of UTF-16 position `index` (clamped to the end), walked from the nearer end.
    size_t byteOffset(size_t index) const;
    // Replaces the UTF-16 `range` (clamped to the text) and answers the bytes it held.
    struct Bytes {
        size_t from = 0, to = 0;
    };
    Bytes replace(TextRange range, std::string_view replacement);

private:
    std::string text_;
    size_t length_ = 0;
    // Every character is a whole UTF-8 sequence: positions can then be walked from the end.
    bool whole_ = true;
    uint64_t revision_ = nextRevision();
    static uint64_t nextRevision();
};

}  // namespace ui
